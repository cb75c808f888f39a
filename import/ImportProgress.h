#pragma once
// Where an import reports how far it has gone, in percent (0 to 100). The
// global import dialog moves its progress bar; kestrane-import prints the
// figure. Importers take a pointer and report nothing when it is null.

class IImportProgress {
 public:
  virtual ~IImportProgress();
  virtual void SetPos(int percent) = 0;
};

// Reports pos when a progress is given.
inline void SetProgress(IImportProgress* progress, int pos) {
  if (progress) progress->SetPos(pos);
}
