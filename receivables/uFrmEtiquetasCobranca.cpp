/*
 * Asks for a period and an order, then prints collection labels for the rows found. The
 * constructor sets up the label printer and starts both dates at today; confirming validates the
 * period, runs the query into Tabela and hands it to the printing function along with two
 * callbacks, so that function asks questions and keeps the screen alive without knowing this
 * window.
 */
#include "receivables/uFrmEtiquetasCobranca.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/EtiquetasCobranca.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmEtiquetasCobranca* FrmEtiquetasCobranca = nullptr;

TFrmEtiquetasCobranca::TFrmEtiquetasCobranca(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(QStringLiteral("Etiquetas Para Cobrança"), parent, conexao) {
    setObjectName(QStringLiteral("FrmEtiquetasCobranca"));
    Impressora.setTitle(windowTitle());
    ConfigurarImpressoraEtiquetas(Impressora);
    auto* grade = new QGridLayout(this);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), 0, 0);
    grade->addWidget(de, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), 0, 2);
    grade->addWidget(ate, 0, 3);
    auto* caixa = new QGroupBox(QStringLiteral("Ordem Por ?"), this);
    caixa->setObjectName(QStringLiteral("Ordem"));
    auto* l = new QHBoxLayout(caixa);
    Ordem = new QButtonGroup(this);
    int id = 0;
    for (const QString& t : {QStringLiteral("Código"), QStringLiteral("Nome")}) {
        auto* b = new QRadioButton(t, caixa);
        // Ids follow the order of the list, so "Código" is 0 and "Nome" is 1. confirmarClick
        // compares checkedId() with 1, so reordering the captions would reverse the sorting.
        Ordem->addButton(b, id++);
        l->addWidget(b);
    }
    Ordem->button(0)->setChecked(true);
    grade->addWidget(caixa, 1, 0, 1, 4);
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 2, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    instalaTeclas();
    move(0, 0);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmEtiquetasCobranca::~TFrmEtiquetasCobranca() {
    tulvar::ui::markClosing(this);
    if (FrmEtiquetasCobranca == this)
        FrmEtiquetasCobranca = nullptr;
}

void TFrmEtiquetasCobranca::confirmarClick() {
    // A date that is empty or does not convert: "Período Incorreto !".
    const std::optional<parties::Periodo> p = periodo();
    if (!p)
        return;
    Tabela = ConsultaEtiquetasCobranca(conexao(), *p, Ordem->checkedId() == 1);
    // The first callback puts a question to the operator and returns the answer. The second lets
    // the window repaint during printing but holds back keys and clicks, so Confirmar cannot be
    // pressed again meanwhile.
    ImprimirEtiquetasCobranca(
        Impressora, Tabela, [](const QString& q) { return Pergunta(q); },
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    de->setFocus();
}
