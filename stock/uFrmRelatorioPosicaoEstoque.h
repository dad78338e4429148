#pragma once

#include "parties/JanelaRelatorio.h"
#include "stock/ConsultasPosicaoEstoque.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TCampoCodigoNome;

// "Relatório Posição Estoque": the nine stock reports; the report chosen enables the options it
// uses, and "&Confirmar" reads its rows and prints them as a page report, a dot-matrix listing
// or, for the manual movements, a spreadsheet.
class TFrmRelatorioPosicaoEstoque : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioPosicaoEstoque(QWidget* parent = nullptr,
                                         tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioPosicaoEstoque() override;

    QButtonGroup* EscolheRelatorio = nullptr;
    TCampoCodigoNome* produto = nullptr;    // `codigo`, `nome`
    TCampoCodigoNome* fornecedor = nullptr; // `codigo_fornecedor`, `nome_fornecedor`
    TCampoCodigoNome* marca = nullptr;      // `codigo_marca`, `nome_marca`
    QComboBox* lista_grupo = nullptr;
    QComboBox* lista_subgrupo = nullptr;
    QCheckBox* ChekTodosGrupos = nullptr;
    QGroupBox* grade = nullptr;
    QCheckBox* Tamanho = nullptr;
    QCheckBox* Cor = nullptr;
    QGroupBox* tipo = nullptr;
    QButtonGroup* Tipo = nullptr; // 0 "Com Estoque", 1 "Sem Estoque"
    QGroupBox* ORDENAR = nullptr;
    QButtonGroup* Ordem = nullptr; // "CODIGO", "NOME", "QTD"
    QRadioButton* OrdemQtd = nullptr;
    QCheckBox* CheckExcel = nullptr;
    QCheckBox* CheckCusto = nullptr;
    QCheckBox* produtos_ativos = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    tulvar::estoque::TRelatorioEstoque relatorio() const;
    // The options as shown.
    tulvar::estoque::TFiltroEstoque filtro() const;

    void EscolheRelatorioPropertiesEditValueChanged();
    void lista_grupoChange();
    void ChekTodosGruposClick();
    void confirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QGroupBox* montaRelatorios();
    QGroupBox* montaOpcoes(QGroupBox*& caixa, QButtonGroup*& grupo, const QString& nome,
                           const QString& titulo, const QStringList& itens);
    void carregaGrupos();
    void carregaSubgrupos(std::optional<qint64> grupo);
    // Group and subgroup follow the product box in the reports that use them.
    void habilitaGrupos();
    void executa();
    void historico(bool justificativa);
    void posicao();
    void comSemEstoque();
    void movimentoExtra();
    void pontoPedido();
    void estoqueGrupo();
    void listaFornecedor();
    void listaMarca();
    void planilha(const tulvar::db::Result& tabela);
    void nenhumRegistro() const;
    bool centrada_ = false;
};

extern TFrmRelatorioPosicaoEstoque* FrmRelatorioPosicaoEstoque;
