#pragma once
// What a conversion must leave in a target folder whatever happened during it: every
// store of whole records, every message record pointing inside its text file, board
// files whole or empty. Returns one line per problem found; none when all is well.
#include <map>
#include <string>
#include <vector>

std::vector<std::string> TargetProblems(const std::string& target_native);

// Every file and folder below root (relative paths; folders end in "/") with its bytes
// (empty for folders): to compare a tree before and after a run.
std::map<std::string, std::string> TreeSnapshot(const std::string& root_native);
