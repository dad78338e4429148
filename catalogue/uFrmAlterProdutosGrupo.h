/*
 * Declares the window for bulk product changes, with its controls as public pointers and its
 * handlers as public methods, so code outside the class can reach both. The screen is read by two
 * private methods, one for the filter and one for the values to write, and the filter of a load is
 * stored apart from what the filter controls show at the moment. A global pointer and an opening
 * function stand beside the class.
 */
#pragma once

#include "catalogue/AlteracaoProdutosGrupo.h"
#include "catalogue/JanelaCatalogo.h"
#include "platform/report/Report.h"

#include <QMap>

#include <functional>

// Forward declarations are enough because the class holds only pointers to these types; code that
// uses the controls has to include the real Qt headers.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
namespace tulvar::ui {
class ResultModel;
}

// "Alteração de Produtos por Grupo": the ticked fields of many products overwritten at once, or
// the end date of the promotions ending on a day moved.
class TFrmAlterProdutosGrupo : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmAlterProdutosGrupo(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmAlterProdutosGrupo() override;

    // Filter.
    QComboBox* cbgrupo = nullptr;
    QComboBox* cbSubGrupo = nullptr;
    QComboBox* filtrarmarca = nullptr;
    QCheckBox* filtro_data_promocao = nullptr;
    QDateEdit* filtro_data_fim = nullptr;
    QPushButton* BtnCarregaProd = nullptr;
    QPushButton* Atualizar = nullptr;
    QPushButton* relatorio_promocao = nullptr;
    QTableView* grade = nullptr;
    tulvar::ui::ResultModel* produtos = nullptr;
    QGroupBox* painel = nullptr;

    // Change side: the sixteen tick boxes by objectName, and their editors.
    QMap<QString, QCheckBox*> ticks;
    QComboBox* un = nullptr;
    QLineEdit* custo = nullptr;
    QLineEdit* ml = nullptr;
    QLineEdit* preco_vista = nullptr;
    QLineEdit* juros = nullptr;
    QLineEdit* preco_prazo = nullptr;
    QLineEdit* preco_gelado = nullptr;
    QComboBox* marca = nullptr;
    QComboBox* grupo = nullptr;
    QComboBox* subgrupo = nullptr;
    QLineEdit* codigo_fornecedor = nullptr;
    QLineEdit* nome_fornecedor = nullptr;
    QLineEdit* NCM = nullptr;
    QLineEdit* PerfilFiscalNFE = nullptr;
    QLineEdit* PerfilFiscalSAT = nullptr;
    QLineEdit* data_inicio = nullptr;
    QLineEdit* data_fim = nullptr;
    QLineEdit* preco_promocao = nullptr;
    QComboBox* Origem = nullptr;

    QString NomeEmpresa;
    // Calling an empty std::function throws, so it has to be set, or tested, before a report is
    // passed to it.
    std::function<void(tulvar::report::Report&)> Executa;

    void BtnCarregaProdClick();
    void AtualizarClick();
    void relatorio_promocaoClick();
    void filtro_data_promocaoClick();
    void HabilitaEditores();
    // The filter the preview was loaded with, which the change applies.
    const std::optional<FiltroAlteracao>& FiltroCarregado() const { return filtro_; }

private:
    FiltroAlteracao filtroDaTela() const;
    CamposAlteracao camposDaTela() const;
    void limpaEditores();
    void precoEditado(const QString& evento);
    // Returns the common base because the editors are a mix of combo boxes and line edits.
    QWidget* editor(const QString& nome) const;
    bool calculando_ = false;
    // Empty until a filter is stored, so a caller of FiltroCarregado() must test it before
    // reading. The reference handed out follows later changes and ends with the window.
    std::optional<FiltroAlteracao> filtro_;
};

extern TFrmAlterProdutosGrupo* FrmAlterProdutosGrupo;
TFrmAlterProdutosGrupo* AbreAlterProdutosGrupo(QWidget* parent);
