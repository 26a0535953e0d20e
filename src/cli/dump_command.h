#pragma once
// --dump FILE: the records of a record file of either format as JSON lines.
#include "cli/cli_options.h"
#include "cli/command_io.h"

// Prints on out one JSON object a record, {"record": n, then each field by its name},
// for every whole record of request.command_folder (or only record request.dump_record,
// from 0). The kind is request.dump_format, else the file's name tells it. Texts are
// decoded from code page 932, with "<name>_bytes" in hexadecimal beside a text whose
// bytes do not all decode; a date-time is its ISO 8601 text (null when the value is not
// one) with the stored value as "<name>_value" ("<name>_text" for a date stored as
// text); flags are the list of the flags' numbers set.
//
// Returns kExitCompleted when the file was printed whole; kExitNotOfFormat when it is
// not of its format (a record cut short at the end, which is left out; a value that the
// format does not allow, printed all the same), each said on err after the records
// printed; kExitError when the file cannot be opened or read (the records before a
// failed read printed); kExitUsage when the kind is not told or the record asked for is
// not in the file. Reads only.
int DumpCommand(const CliRequest& request, CommandIo& io);
