#pragma once
// The resource that holds the Japanese message catalogue (the compiled po/ja.po) in a
// program that speaks to people: RCDATA, named by this number. Read by the resource
// script as well as by C++.
#define ORVANE_CATALOGUE_JA 101
