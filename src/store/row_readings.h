#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/found_row.h"
#include "store/record_file.h"

#include <cstdint>

// The readings of the rows a command finds, from the readings files beside the records.
namespace store {

// Reads the readings of one data folder (pass DataFolder::Pin(), so that they are of the set the
// rows come from). A folder without readings files, or whose readings files do not hold one record
// for each record they read, gives empty readings: data built before there were readings.
class RowReadings
{
public:
    // Holds the files of the area rows in memory (mapped: only what the rows touch is read), and
    // those of the offices at the first office's row. A file that fails to open or map for
    // another reason than being missing is a fault; a fault of the offices' files leaves their
    // readings empty.
    Fault Open(const DataFolder& folder);

    // The row's readings into row.reading, from its record number: an area row's prefecture, city
    // and town; an office's name, and its prefecture, city and town as the area rows of its city
    // read them (the town of the same name, else the longest that begins its town; none when no
    // such town). A retired row gets none. A record number outside its file gives none.
    void Fill(FoundRow& row) const;

    // Where rows of one town and code read the town in two ways (明石市和坂: ｶﾆｶﾞｻｶ and ﾜｻｶ), the
    // town's reading of `row` and then the other, after a slash: "ｶﾆｶﾞｻｶ/ﾜｻｶ". A reading it holds
    // already, or an empty one, is not added.
    static void AddTownReading(Reading& reading, std::string_view other);
    // The town of an area record without its note, as readings of one town are told: "和坂".
    static std::string_view TownName(std::string_view town);

    // The reading of one area record's town (half-width, code page 932); empty when none.
    std::string_view TownReading(int32_t recordNumber) const;
    // The reading of the town of that name (TownName) in the city of the area rows; with
    // `beginning`, of the longest such town whose name begins `name` where none has the whole of
    // it. Empty when none.
    std::string_view TownReadingOf(const TextField<10>& prefecture, const TextField<30>& city, std::string_view name,
                                   bool beginning) const;

private:
    // The city record (from 1) whose records hold `recordNumber`, or 0.
    int32_t CityOf(int32_t recordNumber) const;
    // The city record of an office's prefecture and city, or 0.
    int32_t CityNamed(const TextField<10>& prefecture, const TextField<30>& city) const;
    void FillOffice(FoundRow& row) const;
    void HoldOfficeFiles() const;

    DataFolder folder{""};
    // The offices' files are held at the first office's row.
    mutable bool officeFilesHeld = false;
    mutable HeldRecords prefectures; // fuken.dat
    HeldRecords cities;        // city.dat
    mutable HeldRecords postcodes; // ubinno.dat, for the towns of offices
    HeldRecords towns;         // yomi.dat, as many as ubinno.dat, else none
    HeldRecords cityReadings;  // cityyomi.dat, as many as city.dat, else none
    mutable HeldRecords officeReadings; // jigyoyomi.dat, as many as jigyosyo.dat, else none
};

} // namespace store
