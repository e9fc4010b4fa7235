/*
 * Turns a Report into the text of the JSON report file and writes it through the Platform.
 * ReportJson builds one ordered object, so keys appear in the order they are set. It holds the
 * command-level fields, the reference folder, the optional roots, one object per borehole built by
 * Borehole, and totals that are summed in the same pass over the boreholes. ExitCodeOf maps a
 * borehole status to an exit code; Borehole uses it, and so does the single conversion.
 * WriteReport only hands the finished text to Platform::WriteFile.
 */
#include "cli/report.hpp"

#include <nlohmann/json.hpp>

#include "cli/cli.hpp"

namespace k5vx::cli {

namespace {

using nlohmann::ordered_json;

// The return after the switch catches a value outside the three enumerators and reports it as
// "failed", the same as ExitCodeOf does.
const char* StatusName(BoreholeStatus status) {
  switch (status) {
    case BoreholeStatus::Converted: return "converted";
    case BoreholeStatus::Refused: return "refused";
    case BoreholeStatus::Failed: return "failed";
  }
  return "failed";
}

// Writes the program form of a folder under "path" and its host form under "host".
ordered_json Folder(const FolderForms& forms) { return {{"path", forms.program}, {"host", forms.host}}; }

ordered_json Borehole(const BoreholeOutcome& b) {
  ordered_json warnings = ordered_json::array();
  for (const std::string& w : b.result.warnings) warnings.push_back(w);
  ordered_json dictionary = ordered_json::array();
  for (const DictionaryAddition& a : b.result.dictionaryAdditions)
    dictionary.push_back({{"code", a.code}, {"name", a.name}, {"origin", a.fromSupplement ? "supplement" : "new"}});
  ordered_json legend = ordered_json::array();
  for (const LegendAddition& a : b.result.legendAdditions)
    legend.push_back({{"list", a.list}, {"code", a.code}, {"name", a.name}});
  // exit_code is taken from status through ExitCodeOf, so the two fields of one borehole cannot
  // disagree.
  return {{"relative", b.relative},
          {"source", Folder(b.source)},
          {"destination", Folder(b.destination)},
          {"status", StatusName(b.status)},
          {"exit_code", ExitCodeOf(b.status)},
          {"reason", b.reason},
          {"files_written", b.files},
          {"warnings", warnings},
          {"dictionary_additions", dictionary},
          {"legend_additions", legend}};
}

}  // namespace

int ExitCodeOf(BoreholeStatus status) {
  switch (status) {
    case BoreholeStatus::Converted: return kExitOk;
    case BoreholeStatus::Refused: return kExitRefused;
    case BoreholeStatus::Failed: return kExitError;
  }
  return kExitError;
}

std::string ReportJson(const Report& report) {
  ordered_json json;
  json["command"] = report.command;
  json["status"] = report.status;
  json["exit_code"] = report.exitCode;
  // An empty message is left out of the report altogether rather than written as "".
  if (!report.message.empty()) json["message"] = report.message;
  json["reference_data"] = {{"path", report.reference.program},
                            {"host", report.reference.host},
                            {"found_by", report.referenceFoundBy}};
  // A root is written only when it is present and has a program path. When the optional is empty,
  // as for plain convert, the key is missing rather than null.
  if (report.sourceRoot && !report.sourceRoot->program.empty()) json["source_root"] = Folder(*report.sourceRoot);
  if (report.destinationRoot && !report.destinationRoot->program.empty()) json["destination_root"] = Folder(*report.destinationRoot);

  ordered_json boreholes = ordered_json::array();
  size_t converted = 0, refused = 0, failed = 0, files = 0, warnings = 0, dictionary = 0, legend = 0;
  for (const BoreholeOutcome& b : report.boreholes) {
    boreholes.push_back(Borehole(b));
    // Each comparison adds 0 or 1, so every borehole counts in exactly one of the three status
    // totals.
    converted += b.status == BoreholeStatus::Converted;
    refused += b.status == BoreholeStatus::Refused;
    failed += b.status == BoreholeStatus::Failed;
    files += b.files.size();
    warnings += b.result.warnings.size();
    dictionary += b.result.dictionaryAdditions.size();
    legend += b.result.legendAdditions.size();
  }
  json["boreholes"] = std::move(boreholes);
  // not_run is the difference of two size_t values, so it expects no more boreholes run than
  // found: 10 found and 7 run give 3.
  json["totals"] = {{"boreholes", report.boreholesFound},
                    {"converted", converted},
                    {"refused", refused},
                    {"failed", failed},
                    {"not_run", report.boreholesFound - report.boreholes.size()},
                    {"files_written", files},
                    {"warnings", warnings},
                    {"dictionary_additions", dictionary},
                    {"legend_additions", legend}};
  // Host paths may hold bytes that are not UTF-8 (names unpacked from CP932 archives): they are
  // written as U+FFFD rather than stopping the report.
  return json.dump(2, ' ', true, ordered_json::error_handler_t::replace) + "\n";
}

// The whole text is built before the write starts, so an exception from ReportJson leaves the file
// untouched.
void WriteReport(Platform& platform, const std::string& file, const Report& report) {
  platform.WriteFile(file, ReportJson(report));
}

}  // namespace k5vx::cli
