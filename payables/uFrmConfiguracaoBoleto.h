#pragma once

#include "payables/ConfiguracaoBoleto.h"
#include "platform/db/Connection.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TEditorValor;

// "Gerar Boletos": the collection settings of a boleto, edited over the source its caller hands it
// (`Boletos`). An empty source starts from the station's boleto settings, with no account, place of
// payment or modality; otherwise every editor shows what was written, the modality excepted.
// Choosing an account brings its place-of-payment text when it has one. Confirming needs an
// account and writes the settings back; cancelling or Esc writes nothing.
class TFrmConfiguracaoBoleto : public QDialog {
    Q_OBJECT
public:
    TFrmConfiguracaoBoleto(tulvar::db::Connection& conexao, int estacao,
                           tulvar::payables::TOrigemConfiguracaoBoleto& boletos, QWidget* parent = nullptr);

    tulvar::payables::TOrigemConfiguracaoBoleto& Boletos;
    bool Confirmado = false;

    QComboBox* codigo_conta = nullptr;
    QLineEdit* mensagem_local_pagamento = nullptr;
    QLineEdit* especie = nullptr;
    QLineEdit* moeda = nullptr;
    QComboBox* dbaceite = nullptr;
    QLineEdit* DBcarteira = nullptr;
    QComboBox* dbModalidade = nullptr;
    TEditorValor* valor_juros_mora = nullptr;
    TEditorValor* valor_porc_juros_multa = nullptr;
    TEditorValor* valor_porc_desconto = nullptr;
    TEditorValor* valor_porc_abatimento = nullptr;
    QLabel* lblDesconto = nullptr; // "%" or "R$" beside the discount
    QSpinBox* dias_protesto = nullptr;
    QSpinBox* dias_multa = nullptr;
    QSpinBox* dias_desconto = nullptr;
    QSpinBox* dias_abatimento = nullptr;
    QComboBox* TIPO_DIAS_PROTESTO = nullptr;
    QPlainTextEdit* mensagem = nullptr;
    QLineEdit* dbinstrucao1 = nullptr;
    QLineEdit* dbinstrucao2 = nullptr;
    QLineEdit* dbinstrucao3 = nullptr;
    QComboBox* layout = nullptr;
    QCheckBox* desconto_em_reais = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void FormShow();
    void codigo_contaPropertiesEditValueChanged();
    void desconto_em_reaisClick();
    void ConfirmarClick();
    void CancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Mostra(const tulvar::payables::TConfiguracaoBoleto& b);
    tulvar::payables::TConfiguracaoBoleto Editado() const;
    void MontaTela();

    tulvar::db::Connection& conexao_;
    int estacao_;
    bool mostrado_ = false;
};

namespace tulvar::payables {

// The dialog shown modally over `boletos`; true when the settings were confirmed.
bool ConfiguraBoleto(db::Connection& c, int estacao, TOrigemConfiguracaoBoleto& boletos,
                     QWidget* parent = nullptr);
// The sale's and the stored sale's payment dialogs open it on their boleto rows.
void InstalaConfiguracoesBoleto();

} // namespace tulvar::payables
