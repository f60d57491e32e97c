// Tests of the kit and of the plots run inside one QApplication on the
// offscreen platform.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The tests drive the kit themselves; a session of the environment would
  // take their events.
  unsetenv("VORN_KIT_SCRIPT");
  unsetenv("VORN_KIT_TRANSCRIPT");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
