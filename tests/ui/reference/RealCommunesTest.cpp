// Real communes whose names are longer than the 18 characters a city name may
// hold: the editor shows them whole and refuses to store them as they are,
// rather than cutting them silently.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/common/Communes.h"
#include "ui/DlgVilles.h"
#include "tests/ui/reference/EditorDriver.h"
#include "tests/support/TestDatabase.h"

using namespace editor;

namespace {

int Length(const Commune& c) { return CString::FromUtf8(c.name).GetLength(); }

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("''") : std::string(1, ch);
  return out + "'";
}

// The longest name, one with an apostrophe and an accent, and Boulogne-Billancourt.
std::vector<Commune> LongNames() {
  const std::vector<Commune> all = ReadCommunes(KESTRANE_DATA_DIR "/communes.csv");
  std::vector<Commune> picked{*std::max_element(all.begin(), all.end(),
                                                [](const Commune& a, const Commune& b) { return Length(a) < Length(b); })};
  for (const char* name : {"L'Abergement-Clémenciat", "Boulogne-Billancourt"})
    picked.push_back(*std::find_if(all.begin(), all.end(), [&](const Commune& c) { return c.name == name; }));
  return picked;
}

TEST(RealCommunes, LongNamesAreShownWholeAndRefusedWhenStored) {
  const std::vector<Commune> communes = LongNames();
  TestDatabase db;
  for (const Commune& c : communes) {
    ASSERT_GT(Length(c), 18) << c.name;
    db.Exec("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES (" + Quoted(c.name) + ", " +
            std::to_string(c.code) + ", " + std::to_string(c.population) + ")");
  }
  MessageRecorder messages;
  Opened<CDlgVilles> e;
  ASSERT_EQ(List(e.dlg)->count(), static_cast<int>(communes.size()));
  for (int row = 0; row < List(e.dlg)->count(); ++row) {
    ClickLine(e.dlg, row);
    const QString name = Text(e.dlg, kName);
    EXPECT_TRUE(Lines(e.dlg)[row].endsWith("\t" + name));
    EXPECT_TRUE(std::any_of(communes.begin(), communes.end(),
                            [&](const Commune& c) { return QString::fromStdString(c.name) == name; }))
        << name.toStdString();

    Click(e.dlg, kModifier);
    Type(e.dlg, kName, "x");  // the field may not grow
    EXPECT_EQ(Text(e.dlg, kName), name);
    Click(e.dlg, kOk);
    EXPECT_EQ(messages.messages, QStringList{"Tapez 18 caractères au maximum."});
    EXPECT_EQ(e.dlg.focusWidget(), Edit(e.dlg, kName));
    EXPECT_EQ(Enabling(e.dlg), kModify);
    Click(e.dlg, kAnnuler);
    messages.messages.clear();
  }
  // Nothing was written or cut.
  for (const Commune& c : communes)
    EXPECT_EQ(db.Query("SELECT count(*) FROM Villes WHERE Libelle = " + Quoted(c.name)), "1") << c.name;
}

}  // namespace
