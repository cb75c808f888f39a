/*
 * Puts lists that load differently and hold different records behind the one interface the fault
 * tests loop over. EveryStore builds a Store per table from four functions: make the list, load
 * it, build a new record, turn a record into text. The list is made at once but filled by Load,
 * which the tests call first because Modify and Delete work on entry 0. List then gives the
 * entries as text, to be compared before and after a fault.
 */
#include "tests/faults/Stores.h"

#include <functional>

#include "model/Cible.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/Remise.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"

namespace {

// The list types need no common base: Add, Modify, Delete, GetSize and GetAt are called by name,
// and whatever varies from one list to another goes into Way.
template <class TList, class TRecord>
class Store final : public StoreUnderTest {
 public:
  // An aggregate filled by position, so the braced lists below must keep this order: make, load,
  // record, text.
  struct Way {
    std::function<std::unique_ptr<TList>()> make;
    std::function<bool(TList&)> load;
    std::function<TRecord()> record;                   // differs from the fixture's row in what text shows
    std::function<std::string(const TRecord&)> text;
  };
  // m_way must stay declared before m_list: members are initialised in that order, and make is
  // called on m_way because the parameter has been moved from by then.
  explicit Store(Way way) : m_way(std::move(way)), m_list(m_way.make()) {}

  bool Load() override { return m_way.load(*m_list); }
  bool Add() override {
    TRecord record = m_way.record();
    return m_list->Add(record);
  }
  bool Modify() override { return m_list->Modify(m_way.record(), 0); }
  bool Delete() override { return m_list->Delete(0); }
  // A semicolon follows each entry: a list with the one city Caen reads "Caen;" and an empty list
  // reads "", which StoreFaultsTest expects after a failed Load.
  std::string List() const override {
    std::string list;
    for (int i = 0; i < m_list->GetSize(); ++i) list += m_way.text(m_list->GetAt(i)) + ";";
    return list;
  }

 private:
  Way m_way;
  std::unique_ptr<TList> m_list;
};

// Way is nested in Store, so the two types cannot be deduced from the argument: callers name both,
// and can then pass a plain braced list.
template <class TList, class TRecord>
std::unique_ptr<StoreUnderTest> MakeStore(typename Store<TList, TRecord>::Way way) {
  return std::make_unique<Store<TList, TRecord>>(std::move(way));
}

// Serves as make for the lists built without arguments; CRemiseList needs its table and gets a
// lambda instead.
template <class TList>
std::unique_ptr<TList> New() {
  return std::make_unique<TList>();
}

template <class TRecord>
TRecord Named(const char* name) {
  TRecord record;
  record.Libelle = name;
  return record;
}

// 1 September 2002. It has to differ from the date in the fixture's rows, above all for the two
// Remise tables, whose text is the date alone.
const COleDateTime kLater(2002, 9, 1);

// Two tables share CRemiseList and differ only in the value given to its constructor. The lambda
// copies that value because the Store keeps the lambda after this function has returned.
std::unique_ptr<StoreUnderTest> Remises(CRemiseList::Table table) {
  return MakeStore<CRemiseList, CRemise>({[table] { return std::make_unique<CRemiseList>(table); },
                                          [](CRemiseList& l) { return l.Load(); },
                                          [] {
                                            CRemise remise;
                                            remise.DateDebut = kLater;
                                            return remise;
                                          },
                                          [](const CRemise& r) { return r.DateDebut.ToIso(); }});
}

}  // namespace

// The fixture's one row of each table, through the store that keeps it.
std::vector<std::pair<const char*, std::unique_ptr<StoreUnderTest>>> EveryStore() {
  // The names are more than labels: StoreFaultsTest builds the engine message it expects from
  // them, so they must match the names used there.
  std::vector<std::pair<const char*, std::unique_ptr<StoreUnderTest>>> stores;
  stores.emplace_back("Villes", MakeStore<CVilleList, CVille>({New<CVilleList>, [](CVilleList& l) { return l.Load(); },
                                                              [] { return Named<CVille>("Caen"); },
                                                              [](const CVille& v) { return v.Libelle.ToUtf8(); }}));
  stores.emplace_back("Stations",
                      MakeStore<CStationList, CStation>({New<CStationList>, [](CStationList& l) { return l.Load(); },
                                                         [] { return Named<CStation>("Ondes Sud"); },
                                                         [](const CStation& s) { return s.Libelle.ToUtf8(); }}));
  stores.emplace_back("Cibles", MakeStore<CCibleList, CCible>({New<CCibleList>, [](CCibleList& l) { return l.Load(); },
                                                              [] { return Named<CCible>("Hommes 25-59"); },
                                                              [](const CCible& c) { return c.Libelle.ToUtf8(); }}));
  stores.emplace_back("Tarifs", MakeStore<CTarifList, CTarif>({New<CTarifList>,
                                                               [](CTarifList& l) { return l.Load(1, 1); },
                                                               [] {
                                                                 CTarif tarif;
                                                                 // The same numbers as in Load(1, 1) above, so that
                                                                 // the new row falls under the station and city being
                                                                 // listed.
                                                                 tarif.NrStation = tarif.NrVille = 1;
                                                                 tarif.DateDebut = kLater;
                                                                 tarif.FraisAntenne = 500;
                                                                 return tarif;
                                                               },
                                                               [](const CTarif& t) {
                                                                 return t.DateDebut.ToIso() + " " +
                                                                        std::to_string(t.FraisAntenne);
                                                               }}));
  stores.emplace_back("Grp", MakeStore<CGrpList, CGrp>({New<CGrpList>, [](CGrpList& l) { return l.Load(1, 1, 1); },
                                                       [] {
                                                         CGrp grp;
                                                         grp.NrStation = grp.NrVille = grp.NrCible = 1;
                                                         grp.DateDebut = kLater;
                                                         // The one cell of the grid that the text shows; a
                                                         // change to another cell would not be seen in List.
                                                         grp.Grille[0][0] = 500;
                                                         return grp;
                                                       },
                                                       [](const CGrp& g) {
                                                         return g.DateDebut.ToIso() + " " + std::to_string(g.Grille[0][0]);
                                                       }}));
  stores.emplace_back("Formats", MakeStore<CFormatListStore, CFormatList>(
                                     {New<CFormatListStore>, [](CFormatListStore& l) { return l.Load(1); },
                                      [] {
                                        // Here the record is itself a list: one CFormatList is one
                                        // entry of CFormatListStore, and its text gives the number
                                        // of its formats, not their contents.
                                        CFormatList list;
                                        list.NrStation = 1;
                                        list.DateDebut = kLater;
                                        return list;
                                      },
                                      [](const CFormatList& f) {
                                        return f.DateDebut.ToIso() + " " + std::to_string(f.Formats.size());
                                      }}));
  stores.emplace_back("RemiseSpot", Remises(CRemiseList::Table::RemiseSpot));
  stores.emplace_back("RemiseFinanciere", Remises(CRemiseList::Table::RemiseFinanciere));
  stores.emplace_back("StationVilleInfo", MakeStore<CInfoStationVilleList, CInfoStationVille>(
                                              {New<CInfoStationVilleList>,
                                               [](CInfoStationVilleList& l) { return l.Load(); },
                                               [] {
                                                 CInfoStationVille info;
                                                 info.NrStation = info.NrVille = 1;
                                                 // The text is this field alone; the station and city
                                                 // numbers do not show in List.
                                                 info.AdrMail = "pub@ondes-sud.example";
                                                 return info;
                                               },
                                               [](const CInfoStationVille& i) { return i.AdrMail.ToUtf8(); }}));
  return stores;
}

