#pragma once
// What the item operations ask of the table's status display: refresh it (a
// refresh also saves) or only save the record. The status display of the
// player folder implements it; the items library does not link against it.

namespace miru {

class StatusDisplay {
public:
    virtual void UpdateStatus() = 0;
    virtual void Save() = 0;

protected:
    ~StatusDisplay() = default;
};

}  // namespace miru
