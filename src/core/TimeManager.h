#pragma once
#include <string>

#include "engine/Component.h"

// Keeps the pet's birth date and the last moment its size was brought up to date.
class TimeManager : public Behaviour<TimeManager> {
public:
    std::string lastSaveDateSaveKey = "lastSaveDate";
    std::string firstSaveDateSaveKey = "firstSaveDate";

    void start() override;

    double getPassedSecFromFirstSaveDate();
    double getPassedSecFromLastSaveDate();
    void updateLastSaveDateString();
    std::string getFirstSaveDateString();
    // Stores a date received from another device; false (and nothing stored) when it does not decode.
    bool forceSetFirstSaveDate(const std::string& text);
    void _updateFirstSaveDateString();

private:
    std::string _getFirstSaveDateString();
    std::string _getLastSaveDateString();
};
