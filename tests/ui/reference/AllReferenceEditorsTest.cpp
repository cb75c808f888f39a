// What the three reference editors share, checked on each of them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/DlgCibles.h"
#include "ui/DlgStations.h"
#include "ui/DlgVilles.h"
#include "tests/ui/reference/EditorDriver.h"
#include "tests/support/TestDatabase.h"

using namespace editor;

namespace {

struct EditorCase {
  const char* caption;
  int nameLimit;
  QString newName;
  std::function<std::unique_ptr<CDialog>()> open;
};

template <class TDlg>
std::unique_ptr<CDialog> Open() {
  auto dlg = std::make_unique<TDlg>();
  dlg->Create();
  dlg->show();
  return dlg;
}

const EditorCase kEditors[] = {
    {"Villes", 18, "Nouvelle Ville", Open<CDlgVilles>},
    {"Stations", 18, "Nouvelle Station", Open<CDlgStations>},
    {"Cibles", 30, "Nouvelle Cible", Open<CDlgCibles>},
};

TEST(ReferenceEditors, EmptyTableOpensWithNothingToModifyOrDelete) {
  for (const EditorCase& c : kEditors) {
    TestDatabase db;
    MessageRecorder messages;
    auto dlg = c.open();
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(dlg->windowTitle(), c.caption);
    EXPECT_EQ(List(*dlg)->count(), 0);
    EXPECT_EQ(Text(*dlg, kName), "");
    EXPECT_EQ(Enabling(*dlg), kBrowseEmpty);
  }
}

// The name field takes no more characters than the name may hold, and a
// name of exactly that length is stored whole.
TEST(ReferenceEditors, NameFieldTakesAtMostItsLimit) {
  for (const EditorCase& c : kEditors) {
    TestDatabase db;
    MessageRecorder messages;
    auto dlg = c.open();
    SCOPED_TRACE(c.caption);
    Click(*dlg, kAjouter);
    EXPECT_EQ(Text(*dlg, kName), c.newName);
    EXPECT_EQ(Enabling(*dlg), kAdd);
    Retype(*dlg, kName, QString(c.nameLimit + 5, QChar(u'é')));
    EXPECT_EQ(Text(*dlg, kName), QString(c.nameLimit, QChar(u'é')));
    Click(*dlg, kOk);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(Lines(*dlg), QStringList{"   1\t" + QString(c.nameLimit, QChar(u'é'))});
    EXPECT_EQ(Enabling(*dlg), kBrowse);
  }
}

}  // namespace
