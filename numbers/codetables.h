// The dialling-code tables: their names, and how they reach the suite folder from the program folder.
#pragma once

// Opened by bare name in the current directory, the suite folder.
constexpr const char* kCountryTable = "Country.db";
constexpr const char* kAreaTable = "Area.db";

// Copies each table the program folder holds into the suite folder unless the
// suite folder already has one of that name in any letter case: a table
// there is the user's and stays as it is. A table appears whole or not at
// all. Answers false when a table is missing from both folders or could not
// be copied (said on the debugger output); the parser then reports it at
// its first lookup.
bool InstallCodeTables();
