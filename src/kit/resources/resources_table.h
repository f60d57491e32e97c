// The dialog table inside the kit, and the files that fill it: one per
// group of commands, each adding its dialogs by id.
#pragma once
#include <map>
#include <memory>

#include "kit/resources/resources.h"

namespace kit {

using DialogTable = std::map<int, std::unique_ptr<DialogResource>>;

// Adds (or replaces) one dialog of the table.
void Add(DialogTable& table, DialogResource dialog);

void AddImportDialogs(DialogTable& table);      // resources_import.cpp
void AddPlotMenuDialogs(DialogTable& table);    // resources_plot_menu.cpp
void AddReductionDialogs(DialogTable& table);   // resources_reduction.cpp
void AddTemplateDialogs(DialogTable& table);    // resources_template.cpp
void AddFitDialogs(DialogTable& table);         // resources_fit.cpp
void AddAnalysisDialogs(DialogTable& table);    // resources_analysis.cpp

}  // namespace kit
