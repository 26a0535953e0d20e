#pragma once
// How many files and other system objects the process holds open: the tests compare it
// before and after a step to show that the step closed what it opened.
int OpenHandles();
