#pragma once
// The doors of this station as the gate routines see them: the exit (and the entrance) opened
// by a pulse of the door controller or relay. The real driver plugs in behind this interface;
// RecordingDoorOpener stands in where no door is attached, and in tests.
namespace vd {

class DoorOpener {
public:
    virtual ~DoorOpener();
    virtual void openEntry() = 0;
    virtual void openExit() = 0;
};

// Opens nothing; counts what it was asked to open.
class RecordingDoorOpener : public DoorOpener {
public:
    void openEntry() override { ++entries; }
    void openExit() override { ++exits; }
    int entries = 0;
    int exits = 0;
};

}  // namespace vd
