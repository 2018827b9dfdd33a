// The quick-dial panels' part of the desktop file telva.dsk: each open panel's category and its own record.
#pragma once

#include "platform/owl/objstrm.h"
#include "quickdial/zestralist.h"

#include <cstddef>
#include <string>
#include <vector>

class TCBaseDialog;

/*
 * The panel part of telva.dsk, after the views' records:
 *   count                      the entries of the controller's list at the save
 *   per entry, in list order:  flag 0 (closed), or
 *                              flag 1, category, record length, record
 * The record is the panel's own (TCZestra::SaveParams: "FUN", the 11 placement
 * words, the edit-mode flag), framed by its length so that a broken one is
 * passed over without losing the records behind it. A panel is found again by
 * its category, not by its place in the list: the list changes between two
 * starts when categories are renamed, deleted or added.
 */
struct TCPanelRecord {
  std::string category;
  std::string record;
};

namespace desktopfile {

// A record is at most this long (a panel's is 53 bytes); a longer length
// says the file is broken.
constexpr std::size_t kMaxPanelRecordBytes = 1024;

// 0 the whole part was read; 5 it is broken (a flag that is neither 0 nor 1,
// a record too long, the file ends): the records read whole before the break
// are in records.
int ReadPanels(ipstream& is, std::vector<TCPanelRecord>& records);
// The list's open panels, then the kept records (panels of a start that could
// not read fun.db), written back as they were read.
void WritePanels(opstream& os, const TSZestraList& list, const std::vector<TCPanelRecord>& kept = {});

// The records that open a panel, in file order: one for each category the list
// holds, each with the index of its list entry. Records of a category the list
// does not hold, and repeats of a category, are left out and named in dropped.
struct TCPanelToOpen {
  std::size_t entry;
  const TCPanelRecord* record;
};
std::vector<TCPanelToOpen> PanelsToOpen(const TSZestraList& list, const std::vector<TCPanelRecord>& records,
                                        std::vector<std::string>* dropped = nullptr);

// The panel's RestoreParams on the record's bytes: 1 applied; 0 the record was
// broken or another view's (the panel then stands where it was made).
int ApplyPanelRecord(TCBaseDialog& panel, const std::string& record);
// The panel's own record, as SaveParams writes it.
std::string PanelRecordOf(TCBaseDialog& panel);

}  // namespace desktopfile
