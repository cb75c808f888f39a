#pragma once
// The reference lists the tariff benchmarks load periods against: stations
// 1, 2, 3 and the communes as cities 1..n, in a database file
// (FillReferences) or on a server (FillReferencesOnServer).

#include <string>
#include <vector>

#include "tests/support/RawDatabase.h"
#include "tests/support/RawServer.h"
#include "tools/common/Communes.h"

inline void FillReferences(const std::string& path, const std::vector<Commune>& communes) {
  RawDatabase db(path);
  db.Exec("BEGIN");
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Onda 1'), ('Onda 2'), ('Onda 3')");
  RawStatement ins = db.Prepare("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES (?1, ?2, ?3)");
  for (const Commune& c : communes) ins.Bind(1, c.name).Bind(2, c.code).Bind(3, c.population).Run();
  db.Exec("COMMIT");
}

inline void FillReferencesOnServer(const std::string& conninfo, const std::vector<Commune>& communes) {
  RawServer db(conninfo);
  std::string values;
  for (const Commune& c : communes) {
    std::string name;
    for (char ch : c.name) name += ch == '\'' ? std::string("''") : std::string(1, ch);
    values += (values.empty() ? "('" : ", ('") + name + "', " + std::to_string(c.code) + ", " +
              std::to_string(c.population) + ")";
  }
  db.Exec("BEGIN; INSERT INTO Stations (Libelle) VALUES ('Onda 1'), ('Onda 2'), ('Onda 3'); "
          "INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES " + values + "; COMMIT");
}
