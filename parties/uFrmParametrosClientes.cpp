/*
 * Edits one station's customer settings through check boxes tied to a single parameter row. The
 * constructor builds the boxes and their bindings, and FormCreate then opens the row and loads the
 * boxes from it. Confirmar posts the row before closing, while Cancelar drops the edits first.
 * Closing ends in Param.Fecha(), so anything not posted by then is lost.
 */
#include "parties/uFrmParametrosClientes.h"

#include "platform/ui/Guard.h"
#include "shell/MontadorParametros.h"
#include "shell/ParametrosEstacao.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tulvar::db::Connection;
using tulvar::ui::connectGuarded;

TFrmParametrosClientes* FrmParametrosClientes = nullptr;

TFrmParametrosClientes::TFrmParametrosClientes(Connection& conexao, int estacao, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmParametrosClientes"));
    setWindowTitle(QStringLiteral("Parametros de Clientes"));
    // This builder is local to the constructor; the bindings and the row it works on are members
    // and last as long as the screen.
    TMontadorParametros m{Vinculos, Param};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        m.check("obriga_cpf_cnpj", "Obrigar preenchimento do CPF ou CNPJ no cadastro de clientes?"));
    layout->addWidget(m.check("pedir_senha_para_alterar", "Pedir senha na Alteração de Clientes"));
    // These two are text columns read as "true"/"false" by the register.
    layout->addWidget(m.check("obriga_endereco",
                              "Obrigar preenchimento Endereço Completo no cadastro de clientes?",
                              QStringLiteral("true"), QStringLiteral("false")));
    layout->addWidget(m.check("obriga_telefone", "Obrigar preenchimento de Telefone no cadastro de clientes?",
                              QStringLiteral("true"), QStringLiteral("false")));
    layout->addStretch(1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BotoesConfirmarCancelar(this, rodape, Confirmar, Cancelar);
    layout->addLayout(rodape);
    connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmParametrosClientes::ConfirmarClick);
    connectGuarded(Cancelar, &QPushButton::clicked, this, &TFrmParametrosClientes::CancelarClick);
    // The window sees the keys first: Enter moves on, Esc saves.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Comes last because Vinculos.Carrega() needs the bindings of all four boxes.
    FormCreate();
}

TFrmParametrosClientes::~TFrmParametrosClientes() {
    tulvar::ui::markClosing(this);
    if (FrmParametrosClientes == this)
        FrmParametrosClientes = nullptr;
    // Also covers a screen deleted without a close event, and runs while Param still exists, as
    // members are destroyed after this body.
    Param.Fecha();
}

void TFrmParametrosClientes::FormCreate() {
    Param.Abre(conexao_, estacao_);
    // A station without a row starts a new one. The flag is set before Carrega(), so the box shows
    // this default.
    if (Param.inserindo())
        Param.DefineFlag(QStringLiteral("obriga_cpf_cnpj"), false);
    Vinculos.Carrega();
}

void TFrmParametrosClientes::ConfirmarClick() {
    // Must precede close(), whose event handler calls Param.Fecha() and would drop the edits. When
    // Grava() throws, close() is skipped and the screen stays open.
    Param.Grava(); // a failure is shown by the guard, the row still pending
    close();
}

void TFrmParametrosClientes::CancelarClick() {
    Param.Cancela();
    close();
}

void TFrmParametrosClientes::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        Param.Fecha();
        QWidget::closeEvent(e);
    });
}

bool TFrmParametrosClientes::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // A true result stops the key here, and the focused control never receives it.
        return TeclasTelaParametros(this, e, [this] { ConfirmarClick(); }) || QWidget::eventFilter(o, e);
    });
}

// The screen gets no parent and the global isn't set here; it keeps a reference to the menu's
// connection, which must outlive it.
TFrmParametrosClientes* CriaParametrosClientes(TFrmMenu& menu) {
    return new TFrmParametrosClientes(menu.Conexao(), NumeroEstacao(menu.nParametrosEstacao));
}
