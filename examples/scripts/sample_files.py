"""Where the sample files go and how they are written: CP932 text with CR LF line ends."""
import os

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BOREHOLE = os.path.join(EXAMPLES, "c", "ganban", "P01", "B-1")
PATDAT = os.path.join(EXAMPLES, "PATDAT")


def write(folder, name, lines):
    """Writes the lines to folder/name (name may hold subfolders), creating the folders."""
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))
