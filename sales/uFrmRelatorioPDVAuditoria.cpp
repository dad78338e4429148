/*
 * Builds the filter window of an audit report and runs the report from it. The constructor lays
 * out a salesperson field, a period and a grid of operations read from the database. The grid's
 * model holds the ticks: MarcaTodos overwrites them and Marcadas reads them back. ConfirmarClick
 * gathers ticks, period and salesperson into one filter, reads the rows and runs the report,
 * stopping early when nothing is ticked, no period is obtained or no row is found.
 */
#include "sales/uFrmRelatorioPDVAuditoria.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmRelatorioPDVAuditoria* FrmRelatorioPDVAuditoria = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmRelatorioPDVAuditoria::TFrmRelatorioPDVAuditoria(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(S("Relatório PDV Auditoria"), parent, conexao) {
    setObjectName(S("FrmRelatorioPDVAuditoria"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    codigo = new TCampoCodigoNome(S("codigo"), S("nome"), this);
    codigo->setConexao(&this->conexao());
    codigo->setTabela(S("vendedores"), S("Pesquisa De Vendedores"));
    topo->addWidget(new QLabel(S("Código"), this), 0, 0);
    topo->addWidget(codigo, 0, 1, 1, 3);
    de = campoData(S("de"));
    ate = campoData(S("ate"));
    topo->addWidget(new QLabel(S("De"), this), 1, 0);
    topo->addWidget(de, 1, 1);
    topo->addWidget(new QLabel(S("Até"), this), 1, 2);
    topo->addWidget(ate, 1, 3);
    v->addLayout(topo);

    // MarcaTodos and Marcadas address these columns by position: the tick is in column 0 and the
    // operation code in column 1, so reordering them means changing both methods.
    operacoes = new QStandardItemModel(0, 3, this);
    operacoes->setHorizontalHeaderLabels({S("Gerar ?"), S("Operação"), S("Ação Executada")});
    grade = new QTableView(this);
    grade->setObjectName(S("grade"));
    grade->setModel(operacoes);
    // This blocks text editing only; the check boxes of the first column still answer to a click.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grade, 1);
    auto* marcas = new QHBoxLayout;
    MarcarTodos = new QPushButton(S("Marcar Todos"), this);
    MarcarTodos->setObjectName(S("MarcarTodos"));
    LimparTodos = new QPushButton(S("Limpar Todos"), this);
    LimparTodos->setObjectName(S("LimparTodos"));
    marcas->addWidget(MarcarTodos);
    marcas->addWidget(LimparTodos);
    marcas->addStretch();
    v->addLayout(marcas);
    // Both pointers are null until this call sets them, so naming and connecting the buttons must
    // come after it.
    v->addLayout(botoesConfirmaCancela(Confirmar, Cancelar));
    Confirmar->setObjectName(S("Confirmar"));
    Cancelar->setObjectName(S("Cancelar"));

    ui::connectGuarded(MarcarTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    ui::connectGuarded(LimparTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    connect(codigo, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });

    for (const sales::TOperacaoAuditoria& o : sales::LeOperacoesAuditoria(this->conexao())) {
        auto* gerar = new QStandardItem;
        gerar->setCheckable(true);
        gerar->setCheckState(o.gerar ? Qt::Checked : Qt::Unchecked);
        auto* op = new QStandardItem(QString::number(o.operacao));
        // The number is kept beside its display text, so Marcadas gets the code without parsing
        // what the grid shows.
        op->setData(o.operacao, Qt::UserRole);
        operacoes->appendRow({gerar, op, new QStandardItem(o.acao_executada)});
    }
    // Both ends start at today, which makes the initial period a single day.
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    instalaTeclas();
    setMinimumSize(520, 420);
}

TFrmRelatorioPDVAuditoria::~TFrmRelatorioPDVAuditoria() {
    tulvar::ui::markClosing(this);
    // Another instance may be the one registered in the global; destroying this window must not
    // clear that pointer.
    if (FrmRelatorioPDVAuditoria == this)
        FrmRelatorioPDVAuditoria = nullptr;
}

void TFrmRelatorioPDVAuditoria::MarcaTodos(bool marcar) {
    for (int i = 0; i < operacoes->rowCount(); ++i)
        operacoes->item(i, 0)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
}

QList<int> TFrmRelatorioPDVAuditoria::Marcadas() const {
    QList<int> l;
    for (int i = 0; i < operacoes->rowCount(); ++i)
        if (operacoes->item(i, 0)->checkState() == Qt::Checked)
            l << operacoes->item(i, 1)->data(Qt::UserRole).toInt();
    return l;
}

void TFrmRelatorioPDVAuditoria::ConfirmarClick() {
    sales::TFiltroAuditoria f;
    f.operacoes = Marcadas();
    if (f.operacoes.isEmpty()) {
        Alerta(S("Selecione ao Menos uma opção na Grade!"));
        return;
    }
    // Without a period there is nothing to query, and Confirmar has not been disabled yet, so a
    // plain return is enough.
    const auto p = periodo();
    if (!p)
        return;
    f.de = p->de;
    f.ate = p->ate;
    f.autorizou = codigo->Codigo();
    Confirmar->setEnabled(false);
    // Enables the button again on every way out after this point: no rows, an exception from the
    // query or the report, or the normal end.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{Confirmar};
    const db::Result linhas = sales::LeAuditoria(conexao(), f);
    if (linhas.isEmpty()) {
        Alerta(S("Nenhuma informação no período selecionado!"));
        return;
    }
    report::Report r = sales::RelatorioPDVAuditoria();
    r.setParam(S("Pcabecalho"), S("Relatório PDV Auditoria"));
    r.setParam(S("Pempresa"), NomeEmpresa);
    // The heading repeats the text of the two date editors, while the query uses the parsed dates
    // in the filter.
    r.setParam(S("Pobs"), S("Período De ") + de->text() + S(" Até ") + ate->text());
    r.bind(S("Auditoria"), linhas);
    Executa(r);
}
