/*
 * Runs a table lookup in a modal window: the caller's settings are turned into SQL pieces, an
 * opening query is run into a result set the window's grid shows, and the user's choice is
 * reported as a bool. Execute builds the simple or the advanced window and hands it to Prepara
 * before showing it. The result set belongs to the lookup object and not to the window, so its
 * current row can still be read once the window is destroyed. A connection must be set before
 * Execute.
 */
#include "shell/PesquisaDados.h"

#include "platform/ui/Modal.h"
#include "shell/uFrmPesquisaAvancada.h"
#include "shell/uFrmPesquisaSimples.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace tulvar;

TPesquisaDados::TPesquisaDados(QObject* owner) : QObject(owner) {}
TPesquisaDados::~TPesquisaDados() = default;

// Closes the result before switching, so rows read through the old connection are not kept beside
// the new one.
void TPesquisaDados::setConnection(db::Connection* connection) {
    connection_ = connection;
    resultado_.Close();
    resultado_.Connection = connection;
}

// The order matters: names are checked before a query runs, the query must be open before its
// fields can become grid columns, and the grid needs its columns before widths can be applied.
void TPesquisaDados::Prepara(TFrmPesquisaComum& janela) {
    const bool simples = TipoPesquisa == pdSimples;
    janela.setWindowTitle(TituloPesquisa);
    if (FormPesquisa.Largura > 0)
        janela.resize(janela.width(), FormPesquisa.Largura);
    if (FormPesquisa.Comprimento > 0)
        janela.resize(FormPesquisa.Comprimento, janela.height());
    for (QLabel* l : janela.findChildren<QLabel*>())
        if (!StyleControllerLabels.isEmpty())
            l->setStyleSheet(StyleControllerLabels);
    if (!StyleControllerOutros.isEmpty()) {
        janela.ChavePesquisa->setStyleSheet(StyleControllerOutros);
        if (auto* a = qobject_cast<TFrmPesquisaAvancada*>(&janela))
            a->CampoPesquisa->setStyleSheet(StyleControllerOutros);
    }

    resultado_.Connection = connection_;
    // MontaSelect and MontaTabelas throw EPesquisaDados on a malformed name. Filter lines are only
    // joined: "loja = :pLoja" becomes "1 = 1 AND loja = :pLoja".
    const QString select = MontaSelect(TabelaPesquisa.SelectColunas);
    const QString filtro = MontaFiltro(TabelaPesquisa.FiltrarPesquisa);
    const QString tabelas = MontaTabelas(TabelaPesquisa.Nome);
    janela.ColunasSelect = select;
    janela.FiltrarPesquisa = filtro;
    janela.NomeTabelaPesquisa = tabelas;
    janela.ParametrosFiltro = ParametrosFiltro;
    const QString coluna = TabelaPesquisa.ColunaPesquisa.trimmed().isEmpty() && !simples
                               ? QString()
                               : MontaColuna(TabelaPesquisa.ColunaPesquisa);
    if (simples)
        janela.NomeColunaPesquisa = coluna;
    // Asked as the window opens, so that its first keystroke does not wait for it.
    if (simples && connection_ && !coluna.isEmpty())
        AntecipaPesquisaSimples(*connection_, select, tabelas, filtro, coluna);

    // The opening query, with the columns bound afterwards to the fields it gives.
    resultado_.setColumns({});
    // Returns no rows but still describes its fields, so the grid gets its columns even when there
    // is no default value.
    TConsultaPesquisa abertura = ConsultaVazia(select, tabelas);
    if (simples && !TabelaPesquisa.ValorPadrao.isEmpty()) {
        abertura = ConsultaSimples(select, tabelas, filtro, ParametrosFiltro, coluna,
                                   TabelaPesquisa.ValorPadrao, tulvar::db::Like::Padrao);
    } else if (!simples && !TabelaPesquisa.ValorPadrao.isEmpty()) {
        // ConsultaTipada needs the column's type to choose between LIKE and "=" and to convert the
        // value, so the empty query is opened first just to read it. For a date column,
        // "05/03/2024" is then bound as a date.
        resultado_.SetSQL(abertura.SQL, abertura.Params);
        resultado_.Open();
        QString campo = TabelaPesquisa.ColunaPesquisa.trimmed();
        // Result fields carry no table qualifier: "c.nome" becomes "nome", and a name without a
        // dot stays whole, since lastIndexOf gives -1 and mid starts at 0.
        campo = campo.mid(campo.lastIndexOf(u'.') + 1);
        const int f = resultado_.fieldIndex(campo);
        if (f < 0)
            throw EPesquisaDados(
                QStringLiteral("A coluna de pesquisa %1 não está entre as colunas selecionadas").arg(campo));
        const QString tipo = RetornaTipoCampo(resultado_.fieldType(f));
        resultado_.Close();
        abertura = ConsultaTipada(select, tabelas, filtro, ParametrosFiltro, coluna, tipo,
                                  TabelaPesquisa.ValorPadrao, tulvar::db::Like::Padrao);
    }
    resultado_.SetSQL(abertura.SQL, abertura.Params);
    resultado_.Open();

    // Grid columns: the leading fields, with their captions and widths.
    const int campos = resultado_.fieldCount();
    const int n = GridPesquisa.NumeroColunas >= 1 && GridPesquisa.NumeroColunas <= campos
                      ? GridPesquisa.NumeroColunas
                      : campos;
    QList<ui::ResultModel::Column> colunas;
    for (int i = 0; i < n; ++i) {
        QString titulo = resultado_.fieldName(i);
        if (i < GridPesquisa.DescricaoColunas.size() && !GridPesquisa.DescricaoColunas[i].trimmed().isEmpty())
            titulo = GridPesquisa.DescricaoColunas[i];
        colunas.append({resultado_.fieldName(i), titulo});
    }
    resultado_.setColumns(colunas);
    janela.LigaTabela(&resultado_);
    QHeaderView* cabecalho = janela.Grid->horizontalHeader();
    // Header sections exist only once the model is linked, so this follows LigaTabela. "120" sets
    // 120 pixels; "12px" fails toInt and leaves the default.
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const int w =
            i < GridPesquisa.TamanhoColunas.size() ? GridPesquisa.TamanhoColunas[i].trimmed().toInt(&ok) : 0;
        if (ok && w > 0)
            cabecalho->resizeSection(i, w);
    }
    // Only the grid's columns are offered, in the same order: with five fields and NumeroColunas
    // 2, two captions are added.
    if (auto* a = qobject_cast<TFrmPesquisaAvancada*>(&janela))
        for (const auto& c : colunas)
            a->CampoPesquisa->addItem(c.caption);

    // Width memory: a width the user once dragged wins over the configured one.
    janela.cxPropertiesStore1->StorageName = TPropertiesStore::NomeArmazenamento(
        simples ? QStringLiteral("PS") : QStringLiteral("PA"), TabelaPesquisa.Nome);
    // Must follow the resizeSection loop, which would otherwise overwrite the restored widths.
    janela.cxPropertiesStore1->RestoreFrom(cabecalho);
    janela.cxPropertiesStore1->Active = true;
}

bool TPesquisaDados::Execute() {
    if (!connection_)
        throw EPesquisaDados(QStringLiteral("Propriedade Connection Não Definida !"));
    // A window gone after its run went with the calling screen, its parent: nothing is chosen.
    auto roda = [this](auto& janela) {
        Prepara(*janela);
        janela.exec();
        // The window pointer is tested first because the window may be gone. FieldIsNull is
        // reached only after a confirmation; it is true when there is no current row and throws
        // when ChavePrimaria is not among the selected fields.
        return janela && janela->PesquisaConfirmada && !resultado_.FieldIsNull(TabelaPesquisa.ChavePrimaria);
    };
    if (TipoPesquisa == pdSimples) {
        ui::Modal<TFrmPesquisaSimples> janela(JanelaPai);
        FrmPesquisaSimples = janela.get();
        return roda(janela);
    }
    ui::Modal<TFrmPesquisaAvancada> janela(JanelaPai);
    FrmPesquisaAvancada = janela.get();
    return roda(janela);
}
