/*
 * Asks for one product and a period and prints that product's movements, either on a dot-matrix
 * printer or as a page report. `confirmarClick` checks the product first and the period second,
 * and asks for the kind of print only when both are there. The two outputs get the same code,
 * dates and period text and differ in how the rows are fetched and laid out.
 */
#include "stock/uFrmExtratoProdutos.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ExtratoProdutos.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace tulvar;

TFrmExtratoProdutos* FrmExtratoProdutos = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmExtratoProdutos::TFrmExtratoProdutos(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(S("Extrato De Produtos"), parent, conexao) {
    setObjectName(S("FrmExtratoProdutos"));
    auto* grade = new QGridLayout(this);
    produto = new TCampoCodigoNome(S("codigo"), S("nome"), this);
    produto->setConexao(&this->conexao());
    produto->setTabela(S("produtos"), S("Pesquisa De Produtos"));
    produto->setColunaNome(S("nome"), {S("Código"), S("Nome")});
    produto->setNomeVazio(QString());
    grade->addWidget(new QLabel(S("Código"), this), 0, 0);
    grade->addWidget(new QLabel(S("Produto"), this), 0, 1);
    grade->addWidget(produto, 1, 0, 1, 4);
    de = campoData(S("de"));
    ate = campoData(S("ate"));
    grade->addWidget(new QLabel(S("De"), this), 2, 0);
    grade->addWidget(de, 3, 0);
    grade->addWidget(new QLabel(S("Até"), this), 2, 1);
    grade->addWidget(ate, 3, 1);
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 4, 0, 1, 4);
    Confirmar->setObjectName(S("Confirmar"));
    Cancelar->setObjectName(S("Cancelar"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    grade->addWidget(StatusBar1, 5, 0, 1, 4);
    const QString hoje = formatDate(Clock::today());
    de->setText(hoje);
    ate->setText(hoje);
    // `eventFilter` reads `produto`, so the field must exist before a filter is installed.
    produto->codigo->installEventFilter(this);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    // A product picked in the search needs no more typing, so the focus goes on to the first date.
    ui::connectGuarded(produto, &TCampoCodigoNome::pesquisado, this, [this] { de->setFocus(); });
    instalaTeclas();
    setFixedSize(sizeHint());
}

TFrmExtratoProdutos::~TFrmExtratoProdutos() {
    ui::markClosing(this);
    // Left alone when it already points at another instance of the window.
    if (FrmExtratoProdutos == this)
        FrmExtratoProdutos = nullptr;
}

bool TFrmExtratoProdutos::eventFilter(QObject* o, QEvent* e) {
    if (o == produto->codigo && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->showMessage(e->type() == QEvent::FocusIn ? S("Tecle [F6] Para Pesquisar") : QString());
    return TJanelaRelatorio::eventFilter(o, e);
}

void TFrmExtratoProdutos::confirmarClick() {
    if (produto->vazio()) {
        Alerta(S("Codigo Não Informado !"));
        produto->codigo->setFocus();
        return;
    }
    const auto p = periodo();
    // Without a period the click ends here, before the print question and before the database is
    // read.
    if (!p)
        return;
    // The box holds text, so blanks are cut before conversion: " 42 " gives 42.
    const qint64 codigo = produto->codigo->text().trimmed().toLongLong();
    const QString obs = S("Período De: ") + de->text().trimmed() + S("   Até: ") + ate->text().trimmed();
    if (perguntaMatricial()) {
        // The listing takes the rows directly, with the printer, company name and title passed as
        // arguments.
        estoque::ImprimirExtratoProdutos(Impressora, NomeEmpresa, windowTitle(), obs, produto->nome->text(),
                                         estoque::LeExtratoProduto(conexao(), codigo, p->de, p->ate));
    } else {
        report::Report r = estoque::RelatorioExtratoProdutos();
        parametros(r, obs);
        r.setParam(S("pNomeProduto"), produto->nome->text());
        // The page report finds its rows under the name "tabela"; parameters and data must be set
        // before `Executa` runs it.
        r.bind(S("tabela"), estoque::ResultadoExtrato(conexao(), codigo, p->de, p->ate));
        Executa(r);
    }
    // Ready for the next product after either kind of print.
    produto->codigo->setFocus();
}
