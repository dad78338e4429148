/*
 * Builds the common frame of the listing screens, stacking their parts downwards in one grid. A
 * screen first adds its code boxes and period, which take the next free rows through `linha`, and
 * then calls conclui, which places the buttons and status bar below and routes "Confirmar" to
 * confirmarClick. After that, eventFilter shows the screen's text while one of its code boxes has
 * the focus.
 */
#include "stock/JanelaListagemProdutos.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace tulvar;

TJanelaListagemProdutos::TJanelaListagemProdutos(const QString& caption, const QString& textoF6,
                                                 QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(caption, parent, conexao), textoF6_(textoF6) {
    grade = new QGridLayout(this);
}

TCampoCodigoNome* TJanelaListagemProdutos::campoCodigo(const QString& nomeCodigo, const QString& nomeNome,
                                                       const QString& tabela, const QString& tituloPesquisa,
                                                       const QString& rotulo) {
    auto* campo = new TCampoCodigoNome(nomeCodigo, nomeNome, this);
    campo->setConexao(&conexao());
    campo->setTabela(tabela, tituloPesquisa);
    campo->setColunaNome(QStringLiteral("nome"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), linha, 0);
    grade->addWidget(new QLabel(rotulo, this), linha, 1);
    grade->addWidget(campo, linha + 1, 0, 1, 4);
    linha += 2;
    // eventFilter acts on boxes found in `codigos_`, so a box needs both the filter and its entry
    // in that list.
    campo->codigo->installEventFilter(this);
    codigos_ << campo->codigo;
    ui::connectGuarded(campo, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    return campo;
}

void TJanelaListagemProdutos::campoPeriodo(QWidget* caixa) {
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    // Inside `caixa` the rows start at 0 in a layout of its own and `linha` stays put; placing
    // `caixa` is left to the caller.
    QGridLayout* g = caixa ? new QGridLayout(caixa) : grade;
    const int l = caixa ? 0 : linha;
    QWidget* dono = caixa ? caixa : this;
    g->addWidget(new QLabel(QStringLiteral("De"), dono), l, 0);
    g->addWidget(new QLabel(QStringLiteral("Até"), dono), l, 1);
    g->addWidget(de, l + 1, 0);
    g->addWidget(ate, l + 1, 1);
    if (!caixa)
        linha += 2;
    const QString hoje = formatDate(Clock::today());
    de->setText(hoje);
    ate->setText(hoje);
}

void TJanelaListagemProdutos::conclui() {
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), linha++, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    grade->addWidget(StatusBar1, linha++, 0, 1, 4);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] {
        const TAguardeConfirmar aguarde(Confirmar);
        confirmarClick();
    });
    instalaTeclas();
    // Comes last: the hint covers what the grid holds by now, and a fixed size does not grow for
    // filters added later.
    setFixedSize(sizeHint());
}

bool TJanelaListagemProdutos::eventFilter(QObject* o, QEvent* e) {
    // StatusBar1 exists from conclui on, so the screen must be finished before a code box takes
    // the focus.
    if (codigos_.contains(o) && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->showMessage(e->type() == QEvent::FocusIn ? textoF6_ : QString());
    return TJanelaRelatorio::eventFilter(o, e);
}
