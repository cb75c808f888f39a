// Two Kestrane processes on one server database, each with the cities
// editor: what one saves, the other's open editor lists within two seconds,
// and lists when it is opened again. The other operator is a child process
// of the test, working through the stores as its editor does.
#include <gtest/gtest.h>

#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "model/Ville.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/reference/EditorDriver.h"
#include "ui/DlgVilles.h"

using namespace editor;

namespace {

// Runs work in another process with sessions of its own; its exit status
// says whether work returned true.
bool InAnotherProcess(const std::function<bool()>& work) {
  const pid_t pid = fork();
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CVille City(const char* name, int commune) {
  CVille v;
  v.Libelle = name;
  v.Commune = commune;
  return v;
}

TEST(CitiesEditorOnServer, WhatAnotherOperatorSavesIsListedInTheOpenEditorAndWhenItIsOpenedAgain) {
  TestDatabase db(/*createFile=*/true, TestEngine::Server);
  MessageRecorder messages;
  CVilleList seed;
  CVille albi = City("Albi", 81004);
  ASSERT_TRUE(seed.Add(albi));

  {
    Opened<CDlgVilles> mine;
    ASSERT_EQ(Lines(mine.dlg), (QStringList{"   1\tAlbi"}));
    // The other operator adds Metz while this editor is open: this one
    // lists it, the city shown staying the one selected.
    ASSERT_TRUE(InAnotherProcess([] {
      CVilleList theirs;
      CVille metz = City("Metz", 57463);
      return theirs.Load() && theirs.Add(metz);
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Lines(mine.dlg) == QStringList({"   1\tAlbi", "   2\tMetz"}); }, 2000))
        << Lines(mine.dlg).join(',').toStdString();
    EXPECT_EQ(Text(mine.dlg, kName), "Albi");
    Click(mine.dlg, kAnnuler);
  }
  {
    Opened<CDlgVilles> mine;
    EXPECT_EQ(Lines(mine.dlg), (QStringList{"   1\tAlbi", "   2\tMetz"}));
    // And the other way round: a rename saved here is what the other loads.
    ClickLine(mine.dlg, 1);
    Click(mine.dlg, kModifier);
    Retype(mine.dlg, kName, "Metz-Ville");
    Click(mine.dlg, kOk);
    EXPECT_EQ(Lines(mine.dlg), (QStringList{"   1\tAlbi", "   2\tMetz-Ville"}));
  }
  EXPECT_TRUE(InAnotherProcess([] {
    CVilleList theirs;
    return theirs.Load() && theirs.GetSize() == 2 && theirs[1].Libelle == CString("Metz-Ville");
  }));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

}  // namespace
