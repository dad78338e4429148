/*
 * Prints the label of a single customer, picked by code or through the search field, with or
 * without the phone. The constructor wires the search so that a finished one moves the focus to
 * Confirmar. confirmarClick then reads the code and the phone choice, queries the customer and
 * passes the resulting lines to the print run. The event filter only keeps the F6 hint in the
 * status bar in step with the focus of the code box.
 */
#include "parties/uFrmEtiquetasClientes.h"

#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"
#include "parties/CampoCodigoNome.h"
#include "parties/EtiquetasMatriciais.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace tulvar;
using namespace tulvar::parties;

TFrmEtiquetasClientes* FrmEtiquetasClientes = nullptr;

TFrmEtiquetasClientes::TFrmEtiquetasClientes(QWidget* parent, db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Etiquetas Para Clientes"), parent, conexao) {
    setObjectName(QStringLiteral("FrmEtiquetasClientes"));
    auto* g = new QGridLayout(this);
    campoCodigo = new TCampoCodigoNome(QStringLiteral("codigo"), QStringLiteral("nome"), this);
    // The constructor's parameter hides the conexao() method, hence this->; the method gives the
    // window's connection, while the parameter may be null.
    campoCodigo->setConexao(&this->conexao());
    campoCodigo->setTabela(QStringLiteral("clientes"), QStringLiteral("Pesquisa De Clientes"));
    telefone = new QComboBox(this);
    telefone->setObjectName(QStringLiteral("telefone"));
    // The order matters: confirmarClick takes index 0 as "Sim". The first item added to an empty
    // combo box becomes current, so the phone is printed unless the user changes it.
    telefone->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    g->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    g->addWidget(campoCodigo, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Imprimir com Telefone?"), this), 2, 0);
    g->addWidget(telefone, 2, 1);
    g->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 3, 0, 1, 2);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    g->addWidget(StatusBar1, 4, 0, 1, 2);
    // Installed once StatusBar1 exists, because the filter writes the hint there.
    campoCodigo->codigo->installEventFilter(this);
    EscolheImpressora = [this] { return EscolheImpressoraInstalada(this); };
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    ui::connectGuarded(campoCodigo, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    instalaTeclas();
    move(0, 0);
}

TFrmEtiquetasClientes::~TFrmEtiquetasClientes() {
    tulvar::ui::markClosing(this);
    if (FrmEtiquetasClientes == this)
        FrmEtiquetasClientes = nullptr;
}

bool TFrmEtiquetasClientes::eventFilter(QObject* o, QEvent* e) {
    // Focus-in shows the hint and focus-out replaces it with an empty text; the event goes on to
    // the base filter in both cases.
    if (o == campoCodigo->codigo && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->showMessage(e->type() == QEvent::FocusIn ? QStringLiteral("Tecle [F6] Para Pesquisar")
                                                             : QString());
    return TJanelaCatalogo::eventFilter(o, e);
}

void TFrmEtiquetasClientes::confirmarClick() {
    if (campoCodigo->vazio()) {
        Alerta(QStringLiteral("Codigo Não Informado !"));
        campoCodigo->codigo->setFocus();
        return;
    }
    const bool comTelefone = telefone->currentIndex() == 0;
    const db::Result r =
        ConsultaEtiquetaCliente(conexao(), campoCodigo->codigo->text().trimmed().toLongLong());
    ExecucaoEtiquetas e;
    e.escolheImpressora = EscolheImpressora;
    e.condensada = true;
    // The test lines get the same phone choice as the real label, so both are built for the same
    // layout.
    e.linhasTeste = LinhasTesteCliente(comTelefone);
    // A customer without a row prints nothing.
    for (int i = 0; i < r.rows(); ++i)
        e.etiquetas << LinhasEtiquetaCliente(r, i, comTelefone);
    ImprimeEtiquetasMatriciais(e);
    campoCodigo->codigo->setFocus();
}
