// The product register's search page, its grid layout and remembered search column, and the
// record page's lookups and dependent controls.
#include "catalogue/uFrmCadastroProdutos.h"

#include "platform/ui/Guard.h"

#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "shell/uFrmErro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace tulvar;

namespace {

const QString kSecaoCampo = QStringLiteral("CamposSelecionado");
const QString kValorCampo = QStringLiteral("campoPesquisa");

// Rows whose stock is below zero are painted red, and those with no stock yellow, in bold black.
class TCoresEstoque : public QStyledItemDelegate {
public:
    TCoresEstoque(ui::ResultModel* modelo, QObject* parent) : QStyledItemDelegate(parent), modelo_(modelo) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Cost and the two prices with two decimals, whatever the column keeps.
        const int campo = modelo_->fieldOfColumn(index.column());
        if (campo >= 0) {
            const QString nome = modelo_->fieldName(campo).toLower();
            if (nome == QLatin1String("custo") || nome == QLatin1String("preco_vista") ||
                nome == QLatin1String("preco_prazo"))
                if (const auto d = modelo_->decimal(index.row(), campo))
                    option->text = formatDecimal(*d, 2, Rounding::HalfEven);
        }
        const int f = modelo_->fieldIndex(QStringLiteral("estoque"));
        if (f < 0)
            return;
        const std::optional<QColor> cor = CorLinhaEstoque(modelo_->decimal(index.row(), f));
        if (!cor)
            return;
        option->backgroundBrush = QBrush(*cor);
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }

private:
    ui::ResultModel* modelo_;
};

} // namespace

std::optional<QColor> CorLinhaEstoque(const std::optional<Decimal>& estoque) {
    if (!estoque)
        return std::nullopt;
    if (estoque->isNegative())
        return QColor(Qt::red);
    if (estoque->isZero())
        return QColor(Qt::yellow);
    return std::nullopt;
}

void TFrmCadastroProdutos::montaGrade() {
    Grid->setItemDelegate(new TCoresEstoque(GridTable, Grid));
    Grid->horizontalHeader()->setSectionsMovable(true);
    Grid->horizontalHeader()->setStretchLastSection(false);
    tulvar::ui::connectGuarded(CampoPesquisa, &QComboBox::activated, this,
                               [this] { CampoPesquisaPropertiesEditValueChanged(); });
}

QString TFrmCadastroProdutos::colunaPesquisa() const {
    return NomeCampoExibido(CampoPesquisa->currentText());
}

void TFrmCadastroProdutos::ChavePesquisaPropertiesButtonClick() {
    const QString item = CampoPesquisa->currentText();
    const QString coluna = colunaPesquisa();
    const QString tipo = RetornaTipoCampo(coluna);
    const QString chave = ChavePesquisa->text();
    if (!ConfereChavePesquisa(tipo, chave))
        return;
    // The column name comes only from the table's own list; the key travels as a parameter.
    if (!colunasTabela().contains(coluna))
        return;
    static const QStringList referencias{QStringLiteral("Referencia1"), QStringLiteral("Referencia2"),
                                         QStringLiteral("Referencia3"), QStringLiteral("Referencia4")};
    ultimaPesquisa_ = item + QLatin1Char('\n') + chave;
    if (referencias.contains(item)) {
        AbrePesquisa(
            QStringLiteral(
                "SELECT * FROM PRODUTOS WHERE REFERENCIA1 LIKE :nValor OR REFERENCIA2 LIKE :nValor OR "
                "REFERENCIA3 LIKE :nValor OR REFERENCIA4 LIKE :nValor"),
            {{QStringLiteral("nValor"), QString(chave + QStringLiteral("%"))}});
        return;
    }
    const SqlPesquisa p =
        MontaPesquisa(QStringLiteral("produtos"), QStringLiteral("codigo"), coluna, tipo, chave);
    AbrePesquisa(p.sql, p.params);
}

void TFrmCadastroProdutos::ChavePesquisaExit() {
    if (ChavePesquisa->text().isEmpty() || editando())
        return;
    // The same search again would only lose the row the user moved to.
    if (ultimaPesquisa_ != CampoPesquisa->currentText() + QLatin1Char('\n') + ChavePesquisa->text())
        ChavePesquisaPropertiesButtonClick();
    Grid->setFocus();
}

bool TFrmCadastroProdutos::FormKeyPress(QKeyEvent*) {
    QWidget* f = QApplication::focusWidget();
    if (f == CampoPesquisa)
        return true;
    if (f == ChavePesquisa) {
        ChavePesquisaPropertiesButtonClick();
        if (colunaPesquisa() == QLatin1String("codigo"))
            ChavePesquisa->selectAll();
        return true;
    }
    focusNextChild();
    return true;
}

void TFrmCadastroProdutos::CampoPesquisaPropertiesEditValueChanged() {
    IniFile ini(ArquivoCampoPesquisa());
    try {
        ini.load();
        ini.setValue(kSecaoCampo, kValorCampo, QString::number(CampoPesquisa->currentIndex()));
        QDir().mkpath(QFileInfo(ini.path()).absolutePath());
        ini.save();
    } catch (const IniError&) {
        // Only the remembered choice is lost.
    }
}

void TFrmCadastroProdutos::restauraGrade() {
    IniFile ini(ArquivoGrade());
    try {
        ini.load();
    } catch (const IniError&) {
        return;
    }
    QHeaderView* h = Grid->horizontalHeader();
    const auto colunas = GridTable->columns();
    for (int i = 0; i < colunas.size(); ++i) {
        const QString secao = colunas[i].field;
        if (!ini.hasKey(secao, QStringLiteral("Largura")))
            continue;
        bool ok = false;
        const int largura = ini.value(secao, QStringLiteral("Largura")).toInt(&ok);
        if (ok && largura > 0)
            h->resizeSection(i, largura);
        Grid->setColumnHidden(i, ini.value(secao, QStringLiteral("Visivel"), QStringLiteral("1")) ==
                                     QLatin1String("0"));
    }
    // Column order: the visual positions in the order they were stored.
    for (int pos = 0; pos < colunas.size(); ++pos)
        for (int i = 0; i < colunas.size(); ++i) {
            bool ok = false;
            if (ini.value(colunas[i].field, QStringLiteral("Posicao")).toInt(&ok) == pos && ok)
                h->moveSection(h->visualIndex(i), pos);
        }
}

void TFrmCadastroProdutos::guardaGrade() {
    IniFile ini(ArquivoGrade());
    QHeaderView* h = Grid->horizontalHeader();
    const auto colunas = GridTable->columns();
    for (int i = 0; i < colunas.size(); ++i) {
        const QString secao = colunas[i].field;
        ini.setValue(secao, QStringLiteral("Posicao"), QString::number(h->visualIndex(i)));
        ini.setValue(secao, QStringLiteral("Largura"), QString::number(h->sectionSize(i)));
        ini.setValue(secao, QStringLiteral("Visivel"),
                     Grid->isColumnHidden(i) ? QStringLiteral("0") : QStringLiteral("1"));
    }
    try {
        QDir().mkpath(QFileInfo(ini.path()).absolutePath());
        ini.save();
    } catch (const IniError&) {
        // Only the layout is lost.
    }
}

bool TFrmCadastroProdutos::executaLookup(TPesquisaDados& p) {
    p.setConnection(&conexao());
    p.JanelaPai = this;
    bool escolheu = false;
    tulvar::ui::guarded([&] { escolheu = p.Execute(); });
    return escolheu;
}

namespace {
// A lookup's settings as the record page's controls use them.
void Prepara(TPesquisaDados& p, const QString& titulo, const QString& tabela, const QString& chave,
             const QString& coluna, const QStringList& select, const QStringList& descricoes,
             TPesquisaDadosTipoPesquisa tipo) {
    p.TituloPesquisa = titulo;
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = chave;
    p.TabelaPesquisa.ColunaPesquisa = coluna;
    p.TabelaPesquisa.SelectColunas = select;
    p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("1 = 1")};
    p.GridPesquisa.DescricaoColunas = descricoes;
    p.GridPesquisa.NumeroColunas = int(descricoes.size());
    p.TipoPesquisa = tipo;
}
} // namespace

bool TFrmCadastroProdutos::PesquisaFornecedor(QString& codigo, QString& nome) {
    TPesquisaDados PesquisaDados2(this);
    Prepara(PesquisaDados2, QStringLiteral("Pesquisa De Fornecedores"), QStringLiteral("fornecedores"),
            QStringLiteral("codigo"), QStringLiteral("nome"), {QStringLiteral("nome, codigo")},
            {QStringLiteral("Nome"), QStringLiteral("Código")}, pdSimples);
    if (!executaLookup(PesquisaDados2))
        return false;
    codigo = PesquisaDados2.ResultadoPesquisa().FieldText(QStringLiteral("codigo"));
    nome = PesquisaDados2.ResultadoPesquisa().FieldText(QStringLiteral("nome"));
    return true;
}

void TFrmCadastroProdutos::codigo_fornecedorPropertiesButtonClick() {
    if (!salvar->isEnabled())
        return;
    QString codigo, nome;
    if (!PesquisaFornecedor(codigo, nome))
        return;
    texto(QStringLiteral("codigo_fornecedor"))->setText(codigo);
    texto(QStringLiteral("nome_fornecedor"))->setText(nome);
    texto(QStringLiteral("codigo_fornecedor"))->setModified(false);
}

void TFrmCadastroProdutos::codigo_fornecedorExit() {
    QLineEdit* cod = texto(QStringLiteral("codigo_fornecedor"));
    if (!salvar->isEnabled() || !cod->isModified())
        return;
    cod->setModified(false);
    QLineEdit* nome = texto(QStringLiteral("nome_fornecedor"));
    if (cod->text().trimmed().isEmpty()) {
        nome->clear();
        cod->clear();
        return;
    }
    const db::Result r = conexao().exec(QStringLiteral("select nome from fornecedores where codigo = :nCod"),
                                        {{QStringLiteral("nCod"), cod->text().trimmed().toLongLong()}});
    if (!r.isEmpty()) {
        nome->setText(r.text(0, 0));
        return;
    }
    cod->clear();
    nome->clear();
    Alerta(QStringLiteral("Código Não Encontrado !"));
    cod->setFocus();
}

void TFrmCadastroProdutos::aliquotaPropertiesButtonClick() {
    if (!salvar->isEnabled())
        return;
    TPesquisaDados PesquisaDados1(this);
    Prepara(PesquisaDados1, QStringLiteral("Pesquisa De Aliquotas"), QStringLiteral("aliquotas"),
            QStringLiteral("aliquota"), QStringLiteral("aliquota"), {QStringLiteral("*")},
            {QStringLiteral("Aliquota"), QStringLiteral("Descrição")}, pdSimples);
    PesquisaDados1.GridPesquisa.TamanhoColunas = {QStringLiteral("55"), QStringLiteral("240")};
    if (!executaLookup(PesquisaDados1))
        return;
    texto(QStringLiteral("aliquota"))
        ->setText(PesquisaDados1.ResultadoPesquisa().FieldText(QStringLiteral("aliquota")));
    texto(QStringLiteral("aliquota"))->setModified(false);
    lista(QStringLiteral("classifica_origem"))->setFocus();
}

void TFrmCadastroProdutos::aliquotaExit() {
    QLineEdit* aliq = texto(QStringLiteral("aliquota"));
    if (!salvar->isEnabled() || !aliq->isModified())
        return;
    aliq->setModified(false);
    if (aliq->text().trimmed().isEmpty()) {
        aliq->clear();
        return;
    }
    if (!conexao()
             .exec(QStringLiteral("select aliquota from aliquotas where aliquota = :nAliq"),
                   {{QStringLiteral("nAliq"), aliq->text()}})
             .isEmpty())
        return;
    aliq->clear();
    Alerta(QStringLiteral("Aliquota Não Encontrada !"));
    aliq->setFocus();
}

void TFrmCadastroProdutos::NCMPropertiesButtonClick() {
    TPesquisaDados PesquisaNCM(this);
    Prepara(PesquisaNCM, QStringLiteral("Pesquisa De Produtos"), QStringLiteral("ncm"), QStringLiteral("ncm"),
            QStringLiteral("descricao"), {QStringLiteral("ncm,descricao")},
            {QStringLiteral("Código"), QStringLiteral("Nome")}, pdSimples);
    // A row being browsed takes no value; the lookup only shows the table then.
    if (!executaLookup(PesquisaNCM) || !editando())
        return;
    texto(QStringLiteral("NCM"))->setText(PesquisaNCM.ResultadoPesquisa().FieldText(QStringLiteral("ncm")));
    texto(QStringLiteral("CEST"))->setFocus();
}

void TFrmCadastroProdutos::CESTPropertiesButtonClick() {
    TPesquisaDados PesquisaCEST(this);
    Prepara(PesquisaCEST, QStringLiteral("Pesquisa De CEST"), QStringLiteral("TAB_CEST"),
            QStringLiteral("CEST"), QStringLiteral("descricao"), {QStringLiteral("CEST, ncm,descricao")},
            {QStringLiteral("CEST"), QStringLiteral("NCM"), QStringLiteral("DESCRIÇÃO")}, pdAvancada);
    if (!executaLookup(PesquisaCEST) || !editando())
        return;
    texto(QStringLiteral("CEST"))
        ->setText(PesquisaCEST.ResultadoPesquisa().FieldText(QStringLiteral("cest")));
    texto(QStringLiteral("codigo_perfil_fiscal"))->setFocus();
}

void TFrmCadastroProdutos::codigo_perfilPropertiesButtonClick(const QString& controle) {
    TPesquisaDados PesquisaCfop(this);
    Prepara(PesquisaCfop, QStringLiteral("Pesquisa De Configuração CFOP"),
            QStringLiteral("configuracao_cfop"), QStringLiteral("codigo"), QStringLiteral("descricao_cfop"),
            {QStringLiteral("codigo, descricao_cfop")},
            {QStringLiteral("Código"), QStringLiteral("Descrição")}, pdAvancada);
    if (!executaLookup(PesquisaCfop) || !editando())
        return;
    texto(controle)->setText(PesquisaCfop.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    texto(controle)->setModified(false);
}

void TFrmCadastroProdutos::codigo_perfilExit(const QString& controle) {
    QLineEdit* e = texto(controle);
    if (!salvar->isEnabled() || !e->isModified() || e->text().trimmed().isEmpty())
        return;
    e->setModified(false);
    if (!conexao()
             .exec(QStringLiteral("select * from configuracao_cfop where codigo = :nCod"),
                   {{QStringLiteral("nCod"), e->text().trimmed().toLongLong()}})
             .isEmpty())
        return;
    e->clear();
    Alerta(QStringLiteral("Código Não Encontrado !"));
    e->setFocus();
}

void TFrmCadastroProdutos::grupoPropertiesEditValueChanged() {
    QComboBox* grupo = lista(QStringLiteral("grupo"));
    if (grupo->currentText().isEmpty())
        return;
    QComboBox* sub = lista(QStringLiteral("subgrupo"));
    const QString atual = sub->currentIndex() >= 0 ? sub->currentData().toString() : QString();
    QSignalBlocker b(sub);
    sub->clear();
    const db::Result r = conexao().exec(QStringLiteral("select *from subgrupo where codigo_grupo = :cGRUPO"),
                                        {{QStringLiteral("cGRUPO"), grupo->currentData().toLongLong()}});
    for (int i = 0; i < r.rows(); ++i)
        sub->addItem(r.text(i, QStringLiteral("nome")), r.text(i, QStringLiteral("codigo")));
    sub->setCurrentIndex(atual.isEmpty() ? -1 : sub->findData(atual));
}

void TFrmCadastroProdutos::vasilhamePropertiesEditValueChanged() {
    if (!salvar->isEnabled() || cxPageControl2->currentWidget() != PaginaComplemento)
        return;
    QComboBox* tipo = lista(QStringLiteral("codigo_vasilhame"));
    const bool marcado = marca(QStringLiteral("vasilhame"))->isChecked();
    tipo->setEnabled(marcado);
    if (!marcado)
        tipo->setCurrentIndex(-1);
}

void TFrmCadastroProdutos::fpPropertiesChange() {
    const bool sim = findChild<QRadioButton*>(QStringLiteral("fp0"))->isChecked();
    texto(QStringLiteral("preco_farmaciapopular"))->setEnabled(sim);
    texto(QStringLiteral("qtd_fracionada"))->setEnabled(sim);
}
