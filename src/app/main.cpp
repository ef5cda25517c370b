#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("图书管理系统"));
  window.resize(1024, 700);
  window.show();
  return QApplication::exec();
}
