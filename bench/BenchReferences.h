#pragma once
// The reference lists the tariff benchmarks load periods against: stations
// 1, 2, 3 and the communes as cities 1..n, in a database file.

#include <string>
#include <vector>

#include "tests/support/RawDatabase.h"
#include "tools/common/Communes.h"

inline void FillReferences(const std::string& path, const std::vector<Commune>& communes) {
  RawDatabase db(path);
  db.Exec("BEGIN");
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Onda 1'), ('Onda 2'), ('Onda 3')");
  RawStatement ins = db.Prepare("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES (?1, ?2, ?3)");
  for (const Commune& c : communes) ins.Bind(1, c.name).Bind(2, c.code).Bind(3, c.population).Run();
  db.Exec("COMMIT");
}
