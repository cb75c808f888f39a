#include "Demo.h"

#include "Tables.h"
#include "Ville.h"
#include "Station.h"
#include "Cible.h"

namespace {

constexpr size_t kDemoCities = 300;

// The global tariff grid always names stations 1, 2 and 3, so the demo
// creates exactly those first.
const char* const kStations[] = {"Radio Alizé", "Ondes Centre", "Horizon FM"};
const char* const kTargets[] = {"Ensemble 13 ans et +", "Ménagères 15-49", "Hommes 25-59", "Jeunes 15-24",
                                "CSP+ 25-49"};

template <class TBinding, class TRecord>
void Insert(CDaoDatabase& db, const TRecord& record, void (TBinding::*fill)(const TRecord&)) {
  TBinding rs(&db);
  rs.Open();
  rs.AddNew();
  (rs.*fill)(record);
  rs.Update();
  rs.Close();
}

}  // namespace

void FillDemoDatabase(const std::string& path, const std::vector<Commune>& communes) {
  CDaoDatabase db;
  db.Open(CString::FromUtf8(path), /*bExclusive=*/true, /*bReadOnly=*/false);
  db.BeginTrans();
  for (const char* name : kStations) {
    CStation s;
    s.Libelle = name;
    Insert(db, s, &CTblStations::FromStation);
  }
  for (const char* name : kTargets) {
    CCible c;
    c.Libelle = name;
    Insert(db, c, &CTblCibles::FromCible);
  }
  CTblVilles villes(&db);
  villes.Open();
  for (const Commune& commune : MostPopulous(communes, kDemoCities)) {
    CVille v;
    v.Libelle = CString::FromUtf8(commune.name);
    v.Commune = commune.code;
    v.NbHabitantsInsee = commune.population;
    villes.AddNew();
    villes.FromVille(v);
    villes.Update();
  }
  villes.Close();
  db.CommitTrans();
  db.Close();
}
