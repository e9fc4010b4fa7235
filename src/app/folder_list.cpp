#include "app/folder_list.hpp"

#include <QStyle>
#include <cctype>

#include "common/errors.hpp"

namespace k5vx {

namespace {

// The drive folder without a trailing separator ("/" stays "/").
fs::path DriveRoot(const fs::path& folder) {
  fs::path root = folder.lexically_normal();
  if (!root.has_filename() && root.has_parent_path() && root != root.root_path())
    root = root.parent_path();
  return root;
}

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// A folder name that a program path cannot carry: "\" (also as the trail byte of a raw CP932 name)
// would split it, and a name that is not UTF-8 has no form in the text boxes. Such a folder is
// shown, decoded, but cannot be opened.
bool CannotBeOpened(const std::string& name) {
  return name.find('\\') != std::string::npos || DisplayName(name) != name;
}

}  // namespace

FolderList::FolderList(Platform& platform, QWidget* parent) : QListWidget(parent), platform_(platform) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::Open);
  connect(this, &QListWidget::itemActivated, this, &FolderList::Open);
}

std::optional<std::string> FolderList::Canonical(const Platform& platform, const std::string& windowsPath) {
  if (!IsWindowsForm(windowsPath)) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
  auto drive = platform.drives().Get(letter);
  if (!drive) return std::nullopt;
  auto host = platform.TryResolve(windowsPath);
  if (!host || !platform.IsDirectory(windowsPath)) return std::nullopt;

  const fs::path rel = host->lexically_normal().lexically_relative(DriveRoot(*drive));
  std::string text = std::string(1, letter) + ":";
  bool any = false;
  for (const auto& part : rel) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") return std::nullopt;  // outside its drive folder (through a link)
    text += "\\" + name;
    any = true;
  }
  if (!any) text += "\\";
  return text;
}

bool FolderList::SetPath(const std::string& windowsPath) {
  auto canonical = Canonical(platform_, windowsPath);
  if (!canonical) return false;
  const std::string previous = path_;
  path_ = *canonical;
  try {
    Fill();
  } catch (const ConversionError&) {
    path_ = previous;
    if (!previous.empty()) {
      try {
        Fill();
      } catch (const ConversionError&) {
        clear();
      }
    }
    return false;
  }
  if (path_ != previous) emit Changed();
  return true;
}

void FolderList::Fill() {
  // List first: a folder that cannot be read leaves the list as it was.
  const std::vector<std::string> subfolders = platform_.ListDirs(path_);

  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The root, shown as the drive in lower case ("c:\"), then each folder on the way down.
  std::string full = path_.substr(0, 2) + "\\";
  std::string shown = full;
  shown[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(shown[0])));
  int level = 0;
  auto add = [&](const std::string& text, const std::string& path, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, QString(level * 2, QLatin1Char(' ')) + ToQt(DisplayName(text)), this);
    // The path's own bytes: a round trip through QString would change a name that is not UTF-8.
    item->setData(Qt::UserRole, QByteArray::fromStdString(path));
    return item;
  };
  QListWidgetItem* current = add(shown, full, open);
  if (path_.size() > 3) {
    std::string rest = path_.substr(3);
    size_t start = 0;
    while (start <= rest.size()) {
      size_t end = rest.find('\\', start);
      if (end == std::string::npos) end = rest.size();
      const std::string name = rest.substr(start, end - start);
      full = Platform::Join(full, name);
      ++level;
      current = add(name, full, open);
      start = end + 1;
    }
  }
  ++level;
  for (const std::string& name : subfolders) {
    QListWidgetItem* item = add(name, Platform::Join(path_, name), closed);
    if (CannotBeOpened(name)) {
      item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
      item->setToolTip(QString::fromUtf8("この名前のフォルダは開けません（「\\」を含むか、UTF-8 でない名前です）"));
    }
  }
  setCurrentItem(current);
  scrollToItem(current);
}

void FolderList::Open(QListWidgetItem* item) {
  if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled)) return;
  SetPath(item->data(Qt::UserRole).toByteArray().toStdString());
}

}  // namespace k5vx
