#pragma once

// The fiscal text file screens worked as a clerk does: an option's circle clicked, the folder
// typed into the folder dialog the browse button opens, the settings store they remember in.

#include "shell/uFrmPesquisaComum.h"
#include "tests/support/DialogoModalTeste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRadioButton>
#include <QTest>

namespace tulvar::test {

inline void EsperaTela() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

inline void ClicaTela(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    EsperaTela();
}

// On the option's circle, not the empty room its layout gives it.
inline void ClicaOpcao(QRadioButton* r) {
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
    EsperaTela();
}

// Once the folder dialog is up: the folder typed into its field, Return.
inline void EscolhePastaNoDialogo(const QString& pasta) {
    QuandoAbrir(
        [pasta](QWidget* m) {
            auto* d = qobject_cast<QFileDialog*>(m);
            if (!d)
                return;
            QTest::keyClicks(Alvo(d), pasta);
            Tecla(d, Qt::Key_Return);
        },
        200, "QFileDialog");
}

// A user of the test's own: home, configuration folder (where "PS_NFP" lives) and working folder
// (where the problem file goes) all in `casa`. False when it cannot be entered.
inline bool UsuarioDeTeste(const QString& casa) {
    qputenv("HOME", QFile::encodeName(casa));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa + QStringLiteral("/.config")));
    return QDir::setCurrent(casa);
}

// Forgets what an earlier test left remembered.
inline void EsqueceArquivoTexto() {
    QFile::remove(TPropertiesStore::Pasta() + QStringLiteral("/PS_NFP"));
}

// What the screens remember ("PS_NFP"), as an earlier run left it.
inline void LembraArquivoTexto(const QList<TPropertiesStore::TValorLembrado>& v) {
    TPropertiesStore ps;
    ps.StorageName = QStringLiteral("PS_NFP");
    ps.StoreValues(v);
}

} // namespace tulvar::test
