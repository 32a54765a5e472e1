#include "BuildConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    memory::tuneAllocator();
    logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lorimo"));
    QApplication::setApplicationVersion(QString::fromLatin1(buildconfig::kVersion));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lorimo"));
    // The landscape design size; every screen scales from it.
    window.resize(980, 640);
    auto* placeholder = new QLabel(QStringLiteral("Lorimo"), &window);
    placeholder->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(placeholder);
    window.show();
    return QApplication::exec();
}
