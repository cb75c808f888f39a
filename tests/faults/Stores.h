#pragma once
// Every store of the program, each driven as its editor drives it over the
// fixture's one row of its table (FillOneRowPerTable), with its list as text.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class StoreUnderTest {
 public:
  virtual ~StoreUnderTest() = default;
  virtual bool Load() = 0;
  virtual bool Add() = 0;     // a new record
  virtual bool Modify() = 0;  // the first entry, changed
  virtual bool Delete() = 0;  // the first entry
  virtual std::string List() const = 0;
};

// Each store with the name of its table.
std::vector<std::pair<const char*, std::unique_ptr<StoreUnderTest>>> EveryStore();
