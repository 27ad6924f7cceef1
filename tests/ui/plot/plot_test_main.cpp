// The plot tests' main: one QApplication for every test, on whatever platform is set
// (the test runner sets the offscreen one).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
