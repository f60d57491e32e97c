// Dialogs of the reduction with a template.
#include "kit/resources/resources_table.h"

namespace kit {

namespace {

// Kept as a constant because two places use it: the Add of the columns row and Grid 1018, which
// takes its columns from it.
constexpr int kTemplateColumnsRow = 137;

}  // namespace

// Adds the two row templates, 137 and 133, before dialog 131, whose grids 1018 and 1217 name them.
// Of the three entries, only 131 is given a size, 560 by 420.
void AddTemplateDialogs(DialogTable& table) {
  // Rows of the column grid (sample and monitor) and of the file list,
  // both display only. The columns row has an id of its own: 132 is the
  // row of the Sum of Parameters grid.
  Add(table, {kTemplateColumnsRow, "Columns row", 0, 0,
              {IntegerField(1020).caption("Data").readonly(), IntegerField(1021).caption("Monitor").readonly()}});
  // A single readonly column, 14 characters wide like the Template and Raw file fields of 131.
  Add(table, {133, "Files row", 0, 0, {TextField(1222).caption("Raw files").readonly().chars(14)}});
  // Dialog 131 only shows a template. Every text and number field, the unit list 1019 and the
  // fields of both row templates are readonly. Apart from labels, buttons and the two grids, only
  // the Last step list 1199 can be changed; its third argument, 6, equals the count of its six
  // entries. The files grid sits at row 6, column 4, beside the pre-edge to normalisation
  // settings, with its Files button at row 10. Run and Cancel close row 12.
  Add(table,
      {131, "Data Reduction using a Template", 560, 420,
       {Label(1161, "Template").at(0, 0),
        TextField(1160).readonly().chars(14).at(0, 1),
        Label(1223, "Raw file").at(0, 2),
        TextField(1212).readonly().chars(14).at(0, 3),
        PushButton(1218, "Template").at(0, 5),
        Label(1224, "Experiment").at(1, 0),
        TextField(1196).readonly().chars(42).at(1, 1, 3),
        Label(1225, "Source").at(1, 4),
        TextField(1197).readonly().chars(10).at(1, 5),
        Grid(1018, kTemplateColumnsRow, 4).at(2, 0, 2),
        DropDown(1019, {"eV", "keV", "deg", "mdeg"}, 1).readonly().at(2, 2),
        Label(1226, "Monitor").at(3, 2),
        TextField(1216).readonly().chars(12).at(3, 3),
        Label(1227, "Monitor Edge").at(4, 2),
        RealField(1211).fmt("F9.2").readonly().at(4, 3),
        Label(1228, "Shifted To").at(4, 4),
        RealField(1220).fmt("F9.2").readonly().at(4, 5),
        Label(1229, "Crystal").at(5, 0),
        TextField(1213).readonly().chars(4).at(5, 1),
        Label(1230, "Plane").at(5, 2),
        IntegerField(1198).readonly().at(5, 3),
        Label(1231, "d-spacing").at(5, 4),
        RealField(1202).fmt("F7.4").readonly().at(5, 5),
        Label(1232, "PreEdge from").at(6, 0),
        RealField(1203).fmt("F9.2").readonly().at(6, 1),
        Label(1233, "to").at(6, 2),
        RealField(1204).fmt("F9.2").readonly().at(6, 3),
        Label(1234, "Edge").at(7, 0),
        RealField(1214).fmt("F9.2").readonly().at(7, 1),
        Label(1235, "Edge shift").at(7, 2),
        RealField(1215).fmt("F9.2").readonly().at(7, 3),
        Label(1236, "Background from").at(8, 0),
        RealField(1206).fmt("F7.2").readonly().at(8, 1),
        Label(1237, "to").at(8, 2),
        RealField(1207).fmt("F8.2").readonly().at(8, 3),
        Label(1238, "Smoothing").at(9, 0),
        RealField(1210).fmt("F7.3").readonly().at(9, 1),
        Label(1239, "Weighing").at(9, 2),
        RealField(1208).fmt("F7.3").readonly().at(9, 3),
        Label(1240, "Normalisation at").at(10, 0),
        RealField(1205).fmt("F7.2").readonly().at(10, 1),
        TextField(1064).caption("Header").lines().readonly().chars(40).at(11, 0, 3),
        TextField(1063).caption("First Data Lines").lines().readonly().chars(40).at(11, 3, 3),
        Grid(1217, 133, 10).at(6, 4, 2),
        PushButton(1219, "Files").at(10, 4),
        Label(1241, "Last step").at(12, 0),
        DropDown(1199,
                 {"Convert to .INI", "PreEdge", "Edge Determination", "Background", "Normalisation",
                  "Create .CHI file"},
                 6)
            .at(12, 1, 2),
        PushButton(1070, "Run").at(12, 4),
        PushButton(2, "Cancel").at(12, 5)}});
}

}  // namespace kit
