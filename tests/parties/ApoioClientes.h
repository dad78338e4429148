#pragma once

// Driving the customer register in tests: the window opened on a test database, controls set
// as the user sets them.

#include "parties/ControlesCadastro.h"
#include "parties/uFrmCadastroClientes.h"

#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace tulvar::test::clientes {

inline QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The register, shown and active; `cliente` (when not 0) found by its code and shown on the
// record page. The manager authorisation answers through `autoriza`.
inline std::unique_ptr<TFrmCadastroClientes> AbreClientes(db::Connection& c, std::function<bool()> autoriza,
                                                          qint64 cliente = 0) {
    auto w = std::make_unique<TFrmCadastroClientes>(nullptr, &c);
    w->AutorizacaoGerente = std::move(autoriza);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qFatal("window not active");
    if (cliente) {
        if (!cadastro::pesquisa(*w, S("Codigo"), QString::number(cliente)))
            qFatal("search");
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
    }
    return w;
}

// Sets a control as the user does: a radio group by its value, a list by the text it shows,
// a box by its text.
inline void Poe(TFrmCadastroClientes& w, const QString& campo, const QString& valor) {
    if (GrupoOpcoes* e = w.escolha(campo)) {
        const QStringList textos = {S("Física"), S("Jurídica")};
        for (QRadioButton* b : e->findChildren<QRadioButton*>())
            if (b->text() == (valor == u"J" ? textos[1] : valor == u"F" ? textos[0] : valor))
                b->click();
        return;
    }
    if (QComboBox* cb = w.lookup(campo)) {
        const int i = cb->findText(valor);
        if (i < 0)
            qFatal("no such item");
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
        return;
    }
    QLineEdit* e = w.editor(campo);
    if (!e)
        qFatal("no such control");
    e->setText(valor);
}

inline QString Foco() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace tulvar::test::clientes
