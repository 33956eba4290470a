#pragma once

// The platform's date-time value: whole days since 30 December 1899, the
// fraction being the time of day.  Dates before that day are negative; their
// fraction still counts forwards from midnight.
using TDateTime = double;

// False when the day does not exist (years 1 to 9999 only).
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Raises EConvertError when the day does not exist.
TDateTime EncodeDate(int year, int month, int day);

// The calendar day of a value; all three are 0 for a value outside years
// 1 to 9999 (or not a number).
void DecodeDate(TDateTime value, int& year, int& month, int& day);
// The time of day, rounded to the millisecond.
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// The local date and time now, and today's local date at midnight.
TDateTime Now();
TDateTime Date();
