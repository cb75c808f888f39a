// Every store meets every fault of the database file: each write (Add,
// Modify, Delete) fails at once with the engine's "%s,%s" message, its list
// stays as it was, and the file is left exactly as the fault made it. A read
// shows the same message, or works when the fault lets reading through.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/faults/FileFaults.h"
#include "tests/faults/Stores.h"

namespace {

class StoreFaultsTest : public ::testing::TestWithParam<FileFault> {
 protected:
  TestDatabase db;
  MessageRecorder recorder;
};

TEST_P(StoreFaultsTest, WritesFailWithTheEnginesMessageAndChangeNothing) {
  const FileFault& fault = GetParam();
  FillOneRowPerTable(db);
  auto stores = EveryStore();
  std::vector<std::string> lists;
  for (auto& [table, store] : stores) {
    ASSERT_TRUE(store->Load()) << table << ": " << recorder.messages.join('\n').toStdString();
    ASSERT_NE(store->List(), "") << table;
    lists.push_back(store->List());
  }
  FolderState faulty;
  {
    std::shared_ptr<void> kept = fault.apply(db);
    faulty = StateOf(db);
    for (size_t i = 0; i < stores.size(); ++i) {
      auto& [table, store] = stores[i];
      recorder.messages.clear();
      EXPECT_FALSE(store->Add()) << table;
      EXPECT_FALSE(store->Modify()) << table;
      EXPECT_FALSE(store->Delete()) << table;
      EXPECT_EQ(recorder.messages, QStringList(3, Message(fault.writeError, table))) << table;
      EXPECT_EQ(store->List(), lists[i]) << table;

      recorder.messages.clear();
      const bool readable = fault.readError.isEmpty();
      EXPECT_EQ(store->Load(), readable) << table;
      EXPECT_EQ(recorder.messages, readable ? QStringList() : QStringList(Message(fault.readError, table))) << table;
      EXPECT_EQ(store->List(), readable ? lists[i] : "") << table;
    }
  }
  EXPECT_EQ(StateOf(db), faulty);  // the holder's own changes were rolled back
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultsTest, ::testing::ValuesIn(AllFaults()), FaultName);

}  // namespace
