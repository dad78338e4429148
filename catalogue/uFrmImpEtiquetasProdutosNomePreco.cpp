/*
 * Collects product labels with name and price in a work table named after the station, and prints
 * them. Rows enter the table one by one through incluirClick or for a whole supplier through
 * importarClick, and AtualizaLista then rereads the table into the grid. Printing works from the
 * table, not from the grid, so a change must reach the table to be printed. The constructor has
 * the table created before anything reads it, and closeEvent gives it up.
 */
#include "catalogue/uFrmImpEtiquetasProdutosNomePreco.h"

#include "catalogue/uFrmCadastro.h"
#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using tulvar::Decimal;

TFrmImpEtiquetasProdutosNomePreco* FrmImpEtiquetasProdutosNomePreco = nullptr;

namespace {
// Prices are shown with two decimals, halves rounded up: 2.345 becomes 2.35.
QString dinheiro(const Decimal& d) {
    return tulvar::formatDecimalPlain(d, 2, tulvar::Rounding::HalfUp);
}
} // namespace

TFrmImpEtiquetasProdutosNomePreco::TFrmImpEtiquetasProdutosNomePreco(QWidget* parent,
                                                                     tulvar::db::Connection* conexao,
                                                                     const QString& estacao)
    : TJanelaCatalogo(QStringLiteral("Etiquetas Produtos Nome/Preço"), parent, conexao) {
    setObjectName(QStringLiteral("FrmImpEtiquetasProdutosNomePreco"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // A station passed by the caller wins over the one in the menu window. If both are empty the
    // table is named for station 1. Windows that end up with the same station also share the same
    // table name.
    QString est = estacao;
    if (FrmMenu) {
        if (est.isEmpty())
            est = FrmMenu->nParametrosEstacao;
        NomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
        // A logo path whose file does not exist is ignored, and Logo keeps its initial value.
        if (!FrmMenu->Imagem.isEmpty() && QFile::exists(FrmMenu->Imagem))
            Logo = FrmMenu->Imagem;
    }
    Tabela = TabelaEtiquetasNomePreco(est.isEmpty() ? QStringLiteral("1") : est);
    // The output step is held in a member and handed to ImprimeEtiquetasNomePreco by
    // confirmarClick, so the printing code need not know about this window.
    Executa = [this](tulvar::report::Report& r) {
        tulvar::report::execute(r, this); // the output dialog offers preview, printer and file
    };
    // Must precede AtualizaLista at the end of the constructor, which selects from this table.
    CriaTabelaEtiquetasNomePreco(this->conexao(), Tabela);

    auto* v = new QVBoxLayout(this);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Seleção"), this);
    tipo->setObjectName(QStringLiteral("rdgTipo"));
    auto* th = new QHBoxLayout(tipo);
    individuais = new QRadioButton(QStringLiteral("Produtos Individuais"), tipo);
    fornecedores = new QRadioButton(QStringLiteral("Produtos por Forncecedores"), tipo);
    th->addWidget(individuais);
    th->addWidget(fornecedores);
    v->addWidget(tipo);

    auto* f = new QFormLayout;
    codigo = campoNumerico(QStringLiteral("codigo"), 15);
    f->addRow(QStringLiteral("Código"), comBotao(codigo, codigoBotao));
    nome = new QLineEdit(this);
    nome->setObjectName(QStringLiteral("nome"));
    f->addRow(QStringLiteral("Produto"), nome);
    preco = new QLineEdit(this);
    preco->setObjectName(QStringLiteral("preco"));
    f->addRow(QStringLiteral("Preço"), preco);
    qtd_copias = campoNumerico(QStringLiteral("qtd_copias"), 6);
    qtd_copias->setText(QStringLiteral("1"));
    f->addRow(QStringLiteral("QTD Cópias"), qtd_copias);
    incluir = new QPushButton(QStringLiteral("&Incluir"), this);
    incluir->setObjectName(QStringLiteral("incluir"));
    excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    excluir->setObjectName(QStringLiteral("excluir"));
    auto* ie = new QHBoxLayout;
    ie->addWidget(incluir);
    ie->addWidget(excluir);
    f->addRow(ie);
    codigo_fornecedor = campoNumerico(QStringLiteral("codigo_fornecedor"), 9);
    f->addRow(QStringLiteral("Código"), comBotao(codigo_fornecedor, fornecedorBotao));
    nome_fornecedor = new QLineEdit(this);
    nome_fornecedor->setObjectName(QStringLiteral("nome_fornecedor"));
    nome_fornecedor->setReadOnly(true);
    f->addRow(QStringLiteral("Nome"), nome_fornecedor);
    importar = new QPushButton(QStringLiteral("&Importar Produtos"), this);
    importar->setObjectName(QStringLiteral("importar"));
    f->addRow(importar);
    modelo = new QComboBox(this);
    modelo->setObjectName(QStringLiteral("modelo"));
    // The combo keeps the order of ModelosNomePreco, because its index is what ModeloTemMensagem
    // and the printing call receive as the model.
    for (const ModeloNomePreco& m : ModelosNomePreco())
        modelo->addItem(m.nome);
    f->addRow(QStringLiteral("Modelo da Etiqueta"), modelo);
    v->addLayout(f);

    mensagem = new QGroupBox(QStringLiteral("Mensagem da Etiqueta"), this);
    auto* mv = new QVBoxLayout(mensagem);
    const QStringList padrao = {QStringLiteral("Este produto só poderá ser "),
                                QStringLiteral("trocado mediante "),
                                QStringLiteral("apresentação deste tag")};
    // Holds the addresses of the three members, so that the loop can create the fields and store
    // them in linha1, linha2 and linha3.
    QLineEdit** linhas[] = {&linha1, &linha2, &linha3};
    for (int i = 0; i < 3; ++i) {
        *linhas[i] = new QLineEdit(padrao.at(i), mensagem);
        (*linhas[i])->setObjectName(QStringLiteral("linha%1").arg(i + 1));
        (*linhas[i])->setMaxLength(23);
        mv->addWidget(*linhas[i]);
    }
    v->addWidget(mensagem);
    auto* mg = new QGroupBox(QStringLiteral("Margens"), this);
    auto* mh = new QFormLayout(mg);
    SpnEsquerda = new QDoubleSpinBox(mg);
    SpnEsquerda->setObjectName(QStringLiteral("SpnEsquerda"));
    SpnTopo = new QDoubleSpinBox(mg);
    SpnTopo->setObjectName(QStringLiteral("SpnTopo"));
    mh->addRow(QStringLiteral("Esquerda"), SpnEsquerda);
    mh->addRow(QStringLiteral("Topo"), SpnTopo);
    v->addWidget(mg);
    mostra_preview = new QCheckBox(QStringLiteral("Mostrar Preview da Impressão"), this);
    mostra_preview->setObjectName(QStringLiteral("mostra_preview"));
    v->addWidget(mostra_preview);

    Etiquetas = new tulvar::ui::ResultModel(this);
    // The product code is not among the shown columns, but AtualizaLista selects all columns and
    // excluirClick looks codigo up in the loaded rows.
    Etiquetas->setColumns({{QStringLiteral("nome"), QStringLiteral("Produto")},
                           {QStringLiteral("preco"), QStringLiteral("Preço")},
                           {QStringLiteral("qtd_copias"), QStringLiteral("QTD Cópias")}});
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(Etiquetas);
    v->addWidget(grade);
    v->addLayout(botoesConfirmaCancela(confirmar, cancelar));

    // One connection covers both choices: radio buttons in the same group box exclude each other,
    // so picking fornecedores also toggles individuais.
    tulvar::ui::connectGuarded(individuais, &QRadioButton::toggled, this, [this] { mostraTipo(); });
    tulvar::ui::connectGuarded(modelo, &QComboBox::currentIndexChanged, this,
                               [this](int i) { mensagem->setVisible(ModeloTemMensagem(i)); });
    tulvar::ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    tulvar::ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    tulvar::ui::connectGuarded(importar, &QPushButton::clicked, this, [this] { importarClick(); });
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    tulvar::ui::connectGuarded(codigo, &QLineEdit::editingFinished, this, [this] { codigoExit(); });
    tulvar::ui::connectGuarded(codigo_fornecedor, &QLineEdit::editingFinished, this,
                               [this] { codigo_fornecedorExit(); });
    tulvar::ui::connectGuarded(codigoBotao, &QToolButton::clicked, this,
                               [this] { codigoPropertiesButtonClick(); });
    tulvar::ui::connectGuarded(fornecedorBotao, &QToolButton::clicked, this,
                               [this] { fornecedorPropertiesButtonClick(); });
    // An empty field goes back to 1 copy. A typed 0 stays here and is refused later by
    // incluirClick.
    tulvar::ui::connectGuarded(qtd_copias, &QLineEdit::editingFinished, this, [this] {
        if (qtd_copias->text().trimmed().isEmpty())
            qtd_copias->setText(QStringLiteral("1"));
    });
    // The combo already chose its first entry while it was being filled, before the signal was
    // connected, so the message box is set for model 0 by hand.
    mensagem->setVisible(ModeloTemMensagem(0));
    individuais->setChecked(true);
    mostraTipo();
    AtualizaLista();
    instalaTeclas();
}

TFrmImpEtiquetasProdutosNomePreco::~TFrmImpEtiquetasProdutosNomePreco() {
    tulvar::ui::markClosing(this);
    // Another instance may exist beside the one the global pointer names, so the pointer is
    // cleared only when it is this window.
    if (FrmImpEtiquetasProdutosNomePreco == this)
        FrmImpEtiquetasProdutosNomePreco = nullptr;
}

// The grid is emptied before its table goes, so it does not keep showing rows that no longer
// exist. The base class handles the event last, while the connection and table name have already
// done their work.
void TFrmImpEtiquetasProdutosNomePreco::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        Etiquetas->clear();
        ApagaTabelaEtiquetasNomePreco(conexao(), Tabela);
        TJanelaCatalogo::closeEvent(e);
    });
}

void TFrmImpEtiquetasProdutosNomePreco::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        // Spontaneous show events come from the window system, for example when a minimized window
        // is restored; they must not reset the choice or move the focus in the middle of the
        // user's work.
        if (!e->spontaneous()) {
            // Comes before setFocus because switching from supplier mode runs mostraTipo, which
            // enables codigo; a disabled field cannot take the focus.
            individuais->setChecked(true);
            codigo->setFocus();
        }
        TJanelaCatalogo::showEvent(e);
    });
}

// Gaining focus merely shows the hint and the event goes on to the base class. F6 in the code
// field opens the product search and is consumed by returning true, so no other handler acts on
// the same key.
bool TFrmImpEtiquetasProdutosNomePreco::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (o == codigo && e->type() == QEvent::FocusIn)
            MensagemStatus(QStringLiteral("Tecle [F6] Para Pesquisar"));
        if (o == codigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6) {
            tulvar::ui::guarded([this] { codigoPropertiesButtonClick(); });
            return true;
        }
        return TJanelaCatalogo::eventFilter(o, e);
    });
}

// Enables the fields of the chosen mode and disables those of the other. The delete button, the
// model, the margins and the list belong to both modes and are left alone.
void TFrmImpEtiquetasProdutosNomePreco::mostraTipo() {
    const bool ind = individuais->isChecked();
    // The casts give the list one element type; with mixed pointer types the loop would not
    // compile.
    for (QWidget* w :
         {static_cast<QWidget*>(codigo), static_cast<QWidget*>(codigoBotao), static_cast<QWidget*>(nome),
          static_cast<QWidget*>(preco), static_cast<QWidget*>(qtd_copias), static_cast<QWidget*>(incluir)})
        w->setEnabled(ind);
    for (QWidget* w : {static_cast<QWidget*>(codigo_fornecedor), static_cast<QWidget*>(fornecedorBotao),
                       static_cast<QWidget*>(nome_fornecedor), static_cast<QWidget*>(importar)})
        w->setEnabled(!ind);
    // Entering individual mode starts with an empty product. The number of copies and the
    // supplier's fields keep their contents.
    if (ind) {
        codigo->clear();
        nome->clear();
        preco->clear();
    }
}

// ctid is PostgreSQL's physical row position and serves as the row order here. excluirClick finds
// a row by its place in this same order, so the two queries must be changed together. The table
// name is joined into the text because an identifier cannot be a bound parameter.
void TFrmImpEtiquetasProdutosNomePreco::AtualizaLista() {
    Etiquetas->setResult(
        conexao().exec(QStringLiteral("select * from ") + Tabela + QStringLiteral(" order by ctid")));
}

// The normal price gets a default when it is missing, while the promotional price and its dates
// are passed on as read, so that PrecoEtiquetaProduto can tell a missing promotion from one at
// zero. Today's date decides whether the promotion applies.
void TFrmImpEtiquetasProdutosNomePreco::precoDe(const tulvar::db::Result& r, int linha) {
    preco->setText(dinheiro(PrecoEtiquetaProduto(
        r.decimalOr(linha, QStringLiteral("preco_vista")), r.decimal(linha, QStringLiteral("preco_promocao")),
        r.date(linha, QStringLiteral("data_inicio_promocao")),
        r.date(linha, QStringLiteral("data_fim_promocao")), tulvar::Clock::today())));
}

// Runs when editing of the code ends. An empty code is accepted silently so that the user can
// leave the field. An unknown code stays in the field for correction, with the focus back on it; a
// known one fills name and price, which the user may still change before including.
void TFrmImpEtiquetasProdutosNomePreco::codigoExit() {
    const QString c = codigo->text().trimmed();
    if (c.isEmpty())
        return;
    const tulvar::db::Result r =
        conexao().exec(QStringLiteral("SELECT nome, data_inicio_promocao, data_fim_promocao, preco_vista, "
                                      "preco_promocao FROM produtos WHERE "
                                      "codigo = :nCod"),
                       {{QStringLiteral("nCod"), c.toLongLong()}});
    if (r.isEmpty()) {
        Alerta(QStringLiteral("Código não Encontrado!"));
        codigo->setFocus();
        return;
    }
    nome->setText(r.text(0, QStringLiteral("nome")));
    precoDe(r, 0);
}

void TFrmImpEtiquetasProdutosNomePreco::codigoPropertiesButtonClick() {
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("produtos"), QStringLiteral("nome"));
    // Prices and dates are fetched along with the two titled columns, so the label price can be
    // worked out from the chosen row without a second query.
    p.TabelaPesquisa.SelectColunas = {
        QStringLiteral("codigo, nome, preco_vista, preco_promocao, data_inicio_promocao, data_fim_promocao")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Nome")};
    // A cancelled search leaves the fields as they were.
    if (!p.Execute())
        return;
    const TPesquisaQuery& q = p.ResultadoPesquisa();
    codigo->setText(q.FieldText(QStringLiteral("codigo")));
    nome->setText(q.FieldText(QStringLiteral("nome")));
    preco->setText(dinheiro(PrecoEtiquetaProduto(
        q.FieldDecimal(QStringLiteral("preco_vista")).value_or(Decimal()),
        q.FieldDecimal(QStringLiteral("preco_promocao")), q.FieldDate(QStringLiteral("data_inicio_promocao")),
        q.FieldDate(QStringLiteral("data_fim_promocao")), tulvar::Clock::today())));
    confirmar->setFocus();
}

void TFrmImpEtiquetasProdutosNomePreco::codigo_fornecedorExit() {
    const QString c = codigo_fornecedor->text().trimmed();
    if (c.isEmpty())
        return;
    const tulvar::db::Result r =
        conexao().exec(QStringLiteral("SELECT nome_fantasia FROM fornecedores WHERE codigo = :nCod"),
                       {{QStringLiteral("nCod"), c.toLongLong()}});
    // The unknown code is cleared, unlike in codigoExit: importarClick tests just for an empty
    // code, so it then refuses to import.
    if (r.isEmpty()) {
        Alerta(QStringLiteral("Código não Encontrado!"));
        codigo_fornecedor->clear();
        codigo_fornecedor->setFocus();
        return;
    }
    nome_fornecedor->setText(r.text(0, 0));
}

void TFrmImpEtiquetasProdutosNomePreco::fornecedorPropertiesButtonClick() {
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("fornecedores"), QStringLiteral("nome_fantasia"));
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome_fantasia")};
    if (!p.Execute())
        return;
    // Setting the text from code does not emit editingFinished, so the name is filled in here as
    // well instead of waiting for codigo_fornecedorExit.
    codigo_fornecedor->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    nome_fornecedor->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("nome_fantasia")));
    importar->setFocus();
}

// Splits the typed name into three parts for the label, stores the row and rereads the list.
// PartesNomeDigitado must return at least three parts, because they are read by position.
void TFrmImpEtiquetasProdutosNomePreco::AdicionaItem(qint64 cod, const QString& n, int copias,
                                                     const Decimal& valor) {
    const QStringList partes = PartesNomeDigitado(n);
    InsereEtiquetaNomePreco(conexao(), Tabela,
                            {cod, partes.at(0), partes.at(1), partes.at(2), copias, valor});
    AtualizaLista();
}

void TFrmImpEtiquetasProdutosNomePreco::incluirClick() {
    if (codigo->text().trimmed().isEmpty()) {
        Alerta(QStringLiteral("Codigo Não Informado !"));
        codigo->setFocus();
        return;
    }
    // toInt gives 0 for text that is not a number or does not fit an int, so this refuses an empty
    // field as well as 0.
    if (qtd_copias->text().toInt() <= 0) {
        Alerta(QStringLiteral("QTD Cópias Inválida !"));
        qtd_copias->setFocus();
        return;
    }
    // Name and price are taken from the fields, not read again from the product, so what the user
    // changed there goes on the label. A price that cannot be parsed is replaced by the default
    // Decimal.
    AdicionaItem(codigo->text().trimmed().toLongLong(), nome->text(), qtd_copias->text().toInt(),
                 tulvar::parseScreenDecimal(preco->text()).value_or(Decimal()));
    // The fields are reset for the next product, with the focus on the code, so several products
    // can be entered in a row.
    codigo->clear();
    nome->clear();
    preco->clear();
    qtd_copias->setText(QStringLiteral("1"));
    codigo->setFocus();
}

void TFrmImpEtiquetasProdutosNomePreco::excluirClick() {
    const int linha = grade->currentIndex().row();
    if (linha < 0)
        return;
    const std::optional<qint64> cod =
        Etiquetas->integer(linha, Etiquetas->fieldIndex(QStringLiteral("codigo")));
    // The code serves only to confirm that the row holds a product; it does not select what is
    // deleted, since the same product may be listed more than once.
    if (!cod)
        return;
    // Deletes by position: for the third line of the grid linha is 2, the subquery skips two rows
    // and its ctid names the third. This relies on the table still having the rows and order that
    // AtualizaLista last loaded.
    conexao().exec(QStringLiteral("delete from ") + Tabela +
                       QStringLiteral(" where ctid = (select ctid from ") + Tabela +
                       QStringLiteral(" order by ctid limit 1 offset :pLinha)"),
                   {{QStringLiteral("pLinha"), linha}});
    AtualizaLista();
}

// Adds one label for each product of the supplier. It inserts directly instead of calling
// AdicionaItem, because imported names are split by a different function and the list needs
// rereading just once, after the loop.
void TFrmImpEtiquetasProdutosNomePreco::importarClick() {
    if (codigo_fornecedor->text().trimmed().isEmpty()) {
        Alerta(QStringLiteral("Fornecedor não Informado!"));
        return;
    }
    const tulvar::db::Result r = conexao().exec(
        QStringLiteral(
            "SELECT codigo, nome, preco_vista, preco_promocao, data_inicio_promocao, data_fim_promocao FROM "
            "produtos WHERE codigo_fornecedor = :nCod"),
        {{QStringLiteral("nCod"), codigo_fornecedor->text().trimmed().toLongLong()}});
    if (r.isEmpty()) {
        Alerta(QStringLiteral("Não Existem Produtos Relacionados a Esse Fornecedor!"));
        return;
    }
    // Read once, so all products are priced for the same day even if the import runs past
    // midnight.
    const QDate hoje = tulvar::Clock::today();
    for (int i = 0; i < r.rows(); ++i) {
        const QStringList partes = PartesNomeImportado(r.text(i, QStringLiteral("nome")));
        InsereEtiquetaNomePreco(conexao(), Tabela,
                                {r.integerOr(i, QStringLiteral("codigo"), 0), partes.at(0), partes.at(1),
                                 partes.at(2), 1,
                                 PrecoEtiquetaProduto(r.decimalOr(i, QStringLiteral("preco_vista")),
                                                      r.decimal(i, QStringLiteral("preco_promocao")),
                                                      r.date(i, QStringLiteral("data_inicio_promocao")),
                                                      r.date(i, QStringLiteral("data_fim_promocao")), hoje)});
    }
    AtualizaLista();
}

void TFrmImpEtiquetasProdutosNomePreco::confirmarClick() {
    ParametrosNomePreco p;
    p.empresa = NomeEmpresa;
    p.mensagens = {linha1->text(), linha2->text(), linha3->text()};
    p.logo = Logo;
    // The margins are passed on as a tenth of the value in the box: 15 becomes 1.5.
    p.topo = SpnTopo->value() / 10;
    p.esquerda = SpnEsquerda->value() / 10;
    const bool impresso = ImprimeEtiquetasNomePreco(conexao(), Tabela, modelo->currentIndex(), p, Executa);
    // Reread whether or not anything was printed, so that the grid shows what the table holds
    // after the call. A false result is reported as an empty list, and the focus returns to the
    // code for a new entry.
    AtualizaLista();
    if (!impresso) {
        Alerta(QStringLiteral("Nenhum Produto Informado Para Impressão !"));
        codigo->setFocus();
    }
}

// Hands the connection on but no station, so the constructor's own choice of station applies.
TFrmImpEtiquetasProdutosNomePreco* AbreImpEtiquetasProdutosNomePreco(QWidget* parent,
                                                                     tulvar::db::Connection* conexao) {
    return MostraCadastro(FrmImpEtiquetasProdutosNomePreco, parent, conexao);
}
