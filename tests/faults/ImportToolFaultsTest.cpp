// kestrane-import on a database file gone wrong: the engine's message on
// stderr, then the file's failure, exit status 1, and the database file left
// exactly as it was; a file this user may only read is refused before the
// import reads anything. (Another program holding the file: BusyDatabaseTest.)

#include <gtest/gtest.h>

#include "tests/faults/FileFaults.h"
#include "tests/faults/ImportTool.h"
#include "tests/import/ImportFixture.h"

namespace {

class ImportToolFaultsTest : public ImportTest, public ::testing::WithParamInterface<FileFault> {
 protected:
  void SetUp() override {
    FillOneRowPerTable(db);
    WriteFile("t.txt", "1\n1\n1\n" + PeriodText("01/10/2001", 7));
  }
};

TEST_P(ImportToolFaultsTest, TheImportFailsWithTheEnginesMessage) {
  FolderState faulty;
  {
    std::shared_ptr<void> kept = GetParam().apply(db);
    faulty = StateOf(db);
    // The import reads the station numbers first.
    EXPECT_EQ(ImportTransferFile(db),
              MayOnlyRead(GetParam()) ? RefusedToReader() : Failed(Message(GetParam().writeError, "Stations")));
  }
  EXPECT_EQ(StateOf(db), faulty);
}

INSTANTIATE_TEST_SUITE_P(Faults, ImportToolFaultsTest, ::testing::ValuesIn(FileFaults()), FaultName);

}  // namespace
