#pragma once

// The partner tab of the fiscal settings, unlocked as the reseller does it. Header-only: only the
// tests of the screen's folder include it, and they link it.

#include "nfe/uFrmParametrosNFE.h"
#include "shell/InstalacaoFiscal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace tulvar::test {

inline const QString kCodigoParceiro = QStringLiteral("PARC01");
inline const QString kSenhaParceiro = QStringLiteral("s3gr3do");

// The installation's Fiscal.ini in the program's folder `pasta`, holding the partner entry
// `kCodigoParceiro` / `kSenhaParceiro`.
inline bool EscreveParceiroInstalacao(const QString& pasta) {
    QFile ini(ArquivoInstalacaoFiscal(pasta));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    return ini.write((QStringLiteral("[Parceiro]\nCodigo=") + kCodigoParceiro + u'\n' +
                      LinhaSenhaParceiro(kSenhaParceiro) + u'\n')
                         .toUtf8()) > 0;
}

// On the fiscal settings screen `tela`: the tab "Parceiro" clicked, the code and password typed into
// its login and "OK" clicked. True when the partner's name field is enabled then.
inline bool DesbloqueiaParceiro(TFrmParametrosNFE& tela, const QString& codigo = kCodigoParceiro,
                                const QString& senha = kSenhaParceiro) {
    QTabBar* barra = tela.Abas->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {},
                      barra->tabRect(tela.IndiceAba(QStringLiteral("Parceiro"))).center());
    for (const auto& [nome, texto] :
         {std::pair{"CodigoParceiro", codigo}, std::pair{"SenhaParceiro", senha}}) {
        auto* e = tela.findChild<QLineEdit*>(QString::fromLatin1(nome));
        if (!e || !e->isVisible())
            return false;
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), texto);
    }
    auto* ok = tela.findChild<QAbstractButton*>(QStringLiteral("cxButton8"));
    if (!ok)
        return false;
    QTest::mouseClick(ok, Qt::LeftButton);
    auto* nome = tela.findChild<QLineEdit*>(QStringLiteral("parceiro_nome"));
    return nome && nome->isEnabled();
}

} // namespace tulvar::test
