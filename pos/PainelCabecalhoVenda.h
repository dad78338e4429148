#pragma once

#include <QFrame>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tulvar::pos {

// The header panel of the sale screen: the station label, the document type and the sale type,
// the salesperson, the customer and what the branches add to them (plate, mileage, complement,
// the mechanic, the pharmacy's doctor and programme status). The widgets carry the component names
// the rest of the sale refers to.
class TPainelCabecalhoVenda : public QFrame {
    Q_OBJECT
public:
    explicit TPainelCabecalhoVenda(QWidget* parent = nullptr);

    QLabel* lblCaixa = nullptr;
    QPushButton* cxButton1 = nullptr; // abandon the sale
    QGroupBox* npGrupo = nullptr;     // "Lançamento"
    QButtonGroup* np = nullptr;       // ids 0..3: "C", "P", "S", "N"
    QLineEdit* estacao = nullptr;
    QLineEdit* turno = nullptr;
    QLineEdit* documento = nullptr;
    QPushButton* documentoBotao = nullptr; // the ellipsis of `documento`
    QDateEdit* emissao = nullptr;
    QGroupBox* tipoGrupo = nullptr; // "Venda A"
    QButtonGroup* tipo = nullptr;   // ids 0 "V" (Vista), 1 "P" (Prazo)
    QLineEdit* codigo_vendedor = nullptr;
    QPushButton* codigo_vendedorBotao = nullptr; // the ellipsis: the salesperson lookup
    QLineEdit* nome_vendedor = nullptr;
    QLineEdit* codigo_cliente = nullptr;
    QPushButton* codigo_clienteBotao = nullptr;    // the ellipsis: the customer lookup (button 0)
    QPushButton* codigo_clienteConsulta = nullptr; // "?": the customer's record sheet (button 1)
    QLineEdit* nome_cliente = nullptr;
    QLabel* ImagemStatus = nullptr;
    QPushButton* limite = nullptr;
    QPushButton* observacao = nullptr;
    QPushButton* BtnConsultaSPC = nullptr;
    QLabel* lblPessoa = nullptr;
    QComboBox* pessoa = nullptr;
    QLabel* lblCpfCnpj = nullptr;
    QLineEdit* vr_cpf_cnpj = nullptr;
    QLabel* lblPlaca = nullptr;
    QLineEdit* PLACA = nullptr;
    QLabel* lblKm = nullptr;
    QLineEdit* KM = nullptr;
    QLabel* lblComplemento = nullptr;
    QLineEdit* complemento = nullptr;
    QWidget* linhaMecanico = nullptr;
    QLineEdit* codigo_mecanico = nullptr;
    QLineEdit* Nome_Mecanico = nullptr;
    QFrame* Panel5 = nullptr; // the pharmacy's doctor
    QLineEdit* codigo_medico = nullptr;
    QLineEdit* nome_medico = nullptr;
    QLineEdit* crm_medico = nullptr;
    QLineEdit* uf_medico = nullptr;
    QDateEdit* data_prescricao = nullptr;
    QFrame* painelStatus = nullptr; // "STATUS SOLICITAÇÃO" and "CÓDIGO DE AUTORIZAÇÃO"
    QLabel* lblStatusSolicitacao = nullptr;
    QLabel* lblCodigoAutorizacao = nullptr;
    QLabel* Imagem = nullptr; // the fixed picture at the right

    // The letters of the document types, by the selector's ids.
    static QString LetraDocumento(int id);
    static int IdDocumento(const QString& letra);
    // Offers only these document types.
    void OfereceDocumentos(const QStringList& letras);
    QStringList DocumentosOferecidos() const;
    QString Documento() const;
    void DefineDocumento(const QString& letra);
    QString TipoVenda() const;
    void DefineTipoVenda(const QString& tipo);

    // The salesperson field and its lookup, locked while the customer belongs to a salesperson.
    void LiberaVendedor(bool livre);

    // Widens the CPF/CNPJ field where the plate fields are not shown.
    void DisposicaoCpf(bool largo);

private:
    QWidget* linhaCpf_ = nullptr;
};

} // namespace tulvar::pos
