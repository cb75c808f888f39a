/*
 * Loads the stations and cities an editor cannot work without, and fills its drop-downs with names
 * by position, so a combo index is also the entry's index.
 */
#include "ui/StationCityChoosers.h"

#include <QComboBox>
#include <QStringList>


bool LoadStations(CStationList& stations) { return LoadAtLeastOne(stations, "Il faut créer au moins une Station"); }

bool LoadStationsAndCities(CStationList& stations, CVilleList& villes) {
  return LoadStations(stations) && LoadAtLeastOne(villes, "Il faut créer au moins une Ville");
}

void FillChooser(QComboBox* combo, int count, const std::function<CString(int)>& nameOf) {
  for (int i = 0; i < count; ++i) combo->addItem(nameOf(i).ToQString());
  combo->setCurrentIndex(0);
}

void SelectChooserEntry(QComboBox* combo, int index) { combo->setCurrentIndex(index); }

// Clears the old names first, unlike FillChooser, which appends; a selected of -1 leaves nothing
// chosen.
void RefillChooser(QComboBox* combo, int count, const std::function<CString(int)>& nameOf, int selected) {
  QStringList names;
  for (int i = 0; i < count; ++i) names.append(nameOf(i).ToQString());
  combo->clear();
  combo->addItems(names);
  combo->setCurrentIndex(selected);
}
