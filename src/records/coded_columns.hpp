// The coded column files: R30.txt to R35.txt (two codes per record of G30.TXT to G35.TXT, each
// followed by its name from one of L13.txt to L19.txt) and R72.txt (G72.TXT, with the short names
// of L18b.txt).
#pragma once

#include <string>
#include <string_view>

#include "common/context.hpp"
#include "records/code_list.hpp"

namespace k5vx {

struct CodedColumnFamily {
  const char* recordFile;
  const char* outputFile;
  const char* codeList;
  int fieldsPerEntry;  // L17.txt carries an unused field between code and name
};

// The families in the order they are converted: G30, G31, G34, G35, G32, G33.
extern const CodedColumnFamily kCodedColumnFamilies[6];

// The name of a code field (already padded to 6 characters): the last entry whose code equals the
// field rounded half to even to 16 bits; empty for 0, blanks, or a value outside 16 bits.
std::string LookupPairName(const CodeList& list, std::string_view field);

// A name made exactly 3 bytes (CP932): three blanks appended, then cut after byte 3.
std::string ShortName(std::string_view name);
// The first entry of the list whose code equals the field's numeric value, as a 3-byte name;
// three blanks when the value is 0 or no entry has it.
std::string LookupShortName(const CodeList& list, std::string_view field);

// G30.TXT ... G33.TXT -> R30.txt ... R33.txt, in the order of kCodedColumnFamilies. A record file
// without data gives no output file; the next family follows.
void ConvertR30ToR35(ConversionContext& ctx);

// G72.TXT -> R72.txt: line, depth, value, code 1, empty column, code 2, 3-byte name 2, text.
// Both L18.txt and L18b.txt must exist when G72.TXT holds records.
void ConvertR72(ConversionContext& ctx);

}  // namespace k5vx
