#include "catalogue/uFrmRelatorioAlteracaoPrecoProdutos.h"

#include "catalogue/RelatorioAlteracaoPreco.h"
#include "catalogue/uFrmCadastro.h"
#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFrmRelatorioAlteracaoPrecoProdutos* FrmRelatorioAlteracaoPrecoProdutos = nullptr;

namespace {
// Both display text and marker: `ConfirmarClick` compares the name with it to tell whether a
// product was found.
const QString kTodos = QStringLiteral("TODOS");
}

TFrmRelatorioAlteracaoPrecoProdutos::TFrmRelatorioAlteracaoPrecoProdutos(QWidget* parent,
                                                                         tulvar::db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Relatório de Alteração de Preço  de Produtos"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioAlteracaoPrecoProdutos"));
    if (FrmMenu)
        NomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
    // Default output, replaceable by a caller after construction; the window is passed along as
    // the second argument.
    Executa = [this](tulvar::report::Report& r) { tulvar::report::execute(r, this); };
    auto* f = new QFormLayout(this);
    codigo_produto = campoNumerico(QStringLiteral("codigo_produto"), 13);
    // `comBotao` fills `codigoBotao`, which the click connection further down needs.
    f->addRow(QStringLiteral("Produto"), comBotao(codigo_produto, codigoBotao));
    nome_produto = new QLineEdit(kTodos, this);
    nome_produto->setObjectName(QStringLiteral("nome_produto"));
    nome_produto->setReadOnly(true);
    f->addRow(QString(), nome_produto);
    De = new QDateEdit(tulvar::Clock::today(), this);
    De->setObjectName(QStringLiteral("De"));
    Ate = new QDateEdit(tulvar::Clock::today(), this);
    Ate->setObjectName(QStringLiteral("Ate"));
    for (QDateEdit* e : {De, Ate}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
    }
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(De);
    periodo->addWidget(Ate);
    f->addRow(QStringLiteral("Selecione o Periodo "), periodo);
    f->addRow(botoesConfirmaCancela(Confirmar, Cancelar));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    tulvar::ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    tulvar::ui::connectGuarded(codigo_produto, &QLineEdit::editingFinished, this,
                               [this] { codigo_produtoExit(); });
    // Emptying the field resets the name at once, without waiting for `editingFinished`. A
    // non-empty text is left to the lookup in `codigo_produtoExit`.
    tulvar::ui::connectGuarded(codigo_produto, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            nome_produto->setText(kTodos);
    });
    tulvar::ui::connectGuarded(codigoBotao, &QToolButton::clicked, this,
                               [this] { codigo_produtoPropertiesButtonClick(); });
    instalaTeclas();
    codigo_produto->setFocus();
}

TFrmRelatorioAlteracaoPrecoProdutos::~TFrmRelatorioAlteracaoPrecoProdutos() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioAlteracaoPrecoProdutos == this)
        FrmRelatorioAlteracaoPrecoProdutos = nullptr;
}

void TFrmRelatorioAlteracaoPrecoProdutos::codigo_produtoExit() {
    const QString c = codigo_produto->text().trimmed();
    if (c.isEmpty()) {
        nome_produto->setText(kTodos);
        return;
    }
    const tulvar::db::Result r =
        conexao().exec(QStringLiteral("select nome from produtos where codigo = :nCod"),
                       {{QStringLiteral("nCod"), c.toLongLong()}});
    if (r.isEmpty()) {
        codigo_produto->clear();
        nome_produto->setText(kTodos);
        Alerta(QStringLiteral("Código Não Encontrado !"));
        codigo_produto->setFocus();
        return;
    }
    nome_produto->setText(r.text(0, 0));
}

// `setText` doesn't emit `editingFinished`, so no lookup follows and the name has to be filled
// from the search row too. Cancelling the search leaves both fields as they were.
void TFrmRelatorioAlteracaoPrecoProdutos::codigo_produtoPropertiesButtonClick() {
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("produtos"), QStringLiteral("nome"));
    if (!p.Execute())
        return;
    codigo_produto->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    nome_produto->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("nome")));
}

void TFrmRelatorioAlteracaoPrecoProdutos::ConfirmarClick() {
    std::optional<qint64> produto;
    if (!codigo_produto->text().trimmed().isEmpty() && nome_produto->text() != kTodos)
        produto = codigo_produto->text().trimmed().toLongLong();
    ConsultasAlteracaoPreco q = ConsultaAlteracaoPreco(conexao(), De->date(), Ate->date(), produto);
    // Only the log decides whether there is something to print; an empty one stops here and the
    // window stays open.
    if (q.log.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Registro Encontrado"));
        return;
    }
    tulvar::report::Report r = RelatorioAlteracaoPrecoProdutos(NomeEmpresa, De->date(), Ate->date());
    // Both results must be bound under these names before `Executa` gets the report.
    r.bind(QStringLiteral("log"), q.log);
    r.bind(QStringLiteral("produtos"), q.produtos);
    Executa(r);
}

TFrmRelatorioAlteracaoPrecoProdutos* AbreRelatorioAlteracaoPrecoProdutos(QWidget* parent) {
    return MostraCadastro(FrmRelatorioAlteracaoPrecoProdutos, parent);
}
