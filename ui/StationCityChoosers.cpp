#include "ui/StationCityChoosers.h"

#include <QComboBox>
#include <QStringList>

#include "platform/Message.h"

bool LoadStationsAndCities(CStationList& stations, CVilleList& villes) {
  if (!stations.Load() || stations.GetSize() == 0) {
    ShowMessage("Il faut créer au moins une Station");
    return false;
  }
  if (!villes.Load() || villes.GetSize() == 0) {
    ShowMessage("Il faut créer au moins une Ville");
    return false;
  }
  return true;
}

void FillChooser(QComboBox* combo, int count, const std::function<CString(int)>& nameOf) {
  for (int i = 0; i < count; ++i) combo->addItem(nameOf(i).ToQString());
  combo->setCurrentIndex(0);
}

void RefillChooser(QComboBox* combo, int count, const std::function<CString(int)>& nameOf, int selected) {
  QStringList names;
  for (int i = 0; i < count; ++i) names.append(nameOf(i).ToQString());
  combo->clear();
  combo->addItems(names);
  combo->setCurrentIndex(selected);
}
