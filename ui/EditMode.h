#pragma once
// The three modes of an editor: browse, modify ("Modifier") and add
// ("Ajouter"), held as two flags — modifying and adding, never both set;
// browse mode when both are clear. Every editor keeps its mode here, and
// settles a modification's save here (SaveModification), the way all of
// them do.

#include <optional>

#include "model/RecordStore.h"
#include "platform/Message.h"
#include "ui/VanishedEntry.h"
#include "ui/WriteConflict.h"

// What a modification's save came to.
enum class CModifySaved {
  Failed,       // a database error, shown; modify mode goes on
  Written,      // modify mode ends
  CarriedOver,  // the row had changed meanwhile and the user carried the edits over onto it: modify mode goes on
  Dropped,      // the same, the user dropped the edits: modify mode ends
  KeyTaken,     // another row has the edit's new key: nothing said, nothing written; modify mode goes on
  Vanished,     // the row was deleted meanwhile: said so, modify mode goes on with the values on screen
};

class CEditMode {
 public:
  bool IsEditing() const { return m_modifying || m_adding; }

 protected:
  void Browse() { m_modifying = m_adding = false; }

  // Writes edited over the entry at index of store. When the row had changed
  // meanwhile, the user sees what changed and chooses (ui/WriteConflict.h):
  // edited then holds the carried-over edits, and the entry at index the
  // stored row. thisEntry names what the editor saves ("Cette ville").
  template <class TStore, class TRecord>
  CModifySaved SaveModification(TStore& store, int index, TRecord& edited, const char* thisEntry) {
    const TRecord loaded = store[index];
    if (!store.Modify(edited, index)) return CModifySaved::Failed;
    switch (store.LastOutcome()) {
      case CRowOutcome::Written: m_modifying = false; return CModifySaved::Written;
      case CRowOutcome::ChangedMeanwhile:
        if (std::optional<TRecord> carried = CarryEditsOver(thisEntry, loaded, edited, store[index])) {
          edited = *carried;
          return CModifySaved::CarriedOver;
        }
        m_modifying = false;
        return CModifySaved::Dropped;
      case CRowOutcome::KeyTaken: return CModifySaved::KeyTaken;
      case CRowOutcome::Gone: break;
    }
    ShowMessage(VanishedEntryMessage(thisEntry));
    return CModifySaved::Vanished;
  }

  bool m_modifying = false;
  bool m_adding = false;
};
