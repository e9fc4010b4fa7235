// A folder list of the classic kind: the drive root and every ancestor of the current folder, the
// current folder itself (marked as selected), then the current folder's subfolders. A double-click
// (or Enter) on an entry opens it. Paths are program paths in Windows form ("C:\ganban\P01").
#pragma once

#include <QListWidget>
#include <optional>
#include <string>

#include "common/platform.hpp"

namespace k5vx {

class FolderList : public QListWidget {
  Q_OBJECT

 public:
  FolderList(Platform& platform, QWidget* parent = nullptr);

  // The folder shown, "C:\" for a drive root; "" before the first successful SetPath.
  const std::string& Path() const { return path_; }
  // Shows the folder (a full Windows-form path). False, with the list unchanged, when the folder
  // cannot be found or read. Emits Changed when the folder shown is a different one.
  bool SetPath(const std::string& windowsPath);

  // The canonical form of an existing folder: upper-case drive letter, the spelling found on disk,
  // no trailing separator except for a root. Nothing when the folder does not exist.
  static std::optional<std::string> Canonical(const Platform& platform, const std::string& windowsPath);

 signals:
  void Changed();

 private:
  void Open(QListWidgetItem* item);
  void Fill();

  Platform& platform_;
  std::string path_;
};

}  // namespace k5vx
