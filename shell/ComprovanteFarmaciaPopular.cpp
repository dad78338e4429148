/*
 * Builds the voucher's path in the main window's folder, or in the application's own while
 * `FrmMenu` is null.
 */
#include "shell/ComprovanteFarmaciaPopular.h"

#include "shell/uFrmMenu.h"

#include <QCoreApplication>
#include <QDir>

QString ArquivoComprovanteFP() {
    const QString pasta = FrmMenu ? FrmMenu->PastaExecutavel() : QCoreApplication::applicationDirPath();
    return QDir(pasta).filePath(QStringLiteral("COMPFP.CUP"));
}
