#pragma once
// The drop-downs of the editors that work on one station in one city
// (tariffs, GRP figures, contacts) or on one station (formats): the lists
// are loaded when the editor opens, and the editor has nothing to show
// without a station (and a city). They list again what another operator
// changed (RefillChooser).

#include <algorithm>
#include <cstdint>
#include <functional>

#include "model/Station.h"
#include "model/Ville.h"
#include "platform/Message.h"

class QComboBox;

// Loads a reference list; false, after message ("Il faut créer au moins une
// Cible"), when it failed to load or is empty.
template <class TList>
bool LoadAtLeastOne(TList& list, const char* message) {
  if (list.Load() && list.GetSize() > 0) return true;
  ShowMessage(message);
  return false;
}

// Loads the stations; false, after "Il faut créer au moins une Station".
bool LoadStations(CStationList& stations);
// Loads the stations, then the cities. False, after "Il faut créer au moins
// une Station" (or "… une Ville"), when a list failed to load or is empty;
// the station check comes first.
bool LoadStationsAndCities(CStationList& stations, CVilleList& villes);

// Fills a drop-down with the names in list order, so that a position in the
// drop-down is the position in the list, and selects the first. Run it as
// the program's own filling (CDialog::Filling): it changes the selection.
void FillChooser(QComboBox* combo, int count, const std::function<CString(int)>& nameOf);

template <class TList>
void FillChooser(QComboBox* combo, const TList& list) {
  FillChooser(combo, list.GetSize(), [&list](int i) { return list[i].Libelle; });
}

// The position of the entry of number in a numbered list (cities, stations,
// targets), -1 when it has none.
template <class TList>
int PositionOfNumber(const TList& list, std::int32_t number) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i].NrUnique == number) return i;
  return -1;
}

// Selects the entry at index of a drop-down; while the dialog fills its
// controls.
void SelectChooserEntry(QComboBox* combo, int index);

// Selects the entry of number in a drop-down filled from list, when list has
// one (the key being edited, put back after the user chose another and then
// kept the edit).
template <class TList>
void SelectInChooser(QComboBox* combo, const TList& list, std::int32_t number) {
  if (const int position = PositionOfNumber(list, number); position >= 0) SelectChooserEntry(combo, position);
}

// Lists the names anew, all at once (35,000 cities), and selects the one at
// selected; while the dialog fills its controls, as FillChooser.
void RefillChooser(QComboBox* combo, int count, const std::function<CString(int)>& nameOf, int selected);

// The same with a reference list, selecting the entry of number (the first
// when it is not there): another operator changed the list.
template <class TList>
void RefillChooser(QComboBox* combo, const TList& list, std::int32_t number) {
  RefillChooser(combo, list.GetSize(), [&list](int i) { return list[i].Libelle; },
                std::max(PositionOfNumber(list, number), 0));
}
