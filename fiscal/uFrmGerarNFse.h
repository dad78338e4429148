#pragma once

// "Gerar NFSe": the municipality's RPS text file for a range of service notes, by number or by
// period, with the provider's taxation type and the output folder remembered per user. The NFS-e
// editor opens it modally on the note it has just saved.

#include "platform/db/Connection.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QTabWidget;
class TPropertiesStore;

struct TAmbienteGerarNFse {
    int estacao = 0;
    // The company identity's CNPJ, as typed, read when the dialog is shown.
    std::function<QString()> cnpjEmpresa;
};

class TFrmGerarNFse : public QDialog {
    Q_OBJECT
public:
    TFrmGerarNFse(tulvar::db::Connection& c, TAmbienteGerarNFse a, QWidget* parent = nullptr);
    ~TFrmGerarNFse() override;

    // The option "Número" with `numero` as first and last number, as the editor opens it.
    void DefineNota(qint64 numero);

    void confirmarClick();
    void CaminhoClick();

    QTabWidget* paginas = nullptr;
    QWidget* TabGerar = nullptr;
    QWidget* TabConfiguracoes = nullptr;
    // "Gerar NFse"
    QGroupBox* Opcoes = nullptr;
    QRadioButton* OpcaoPeriodo = nullptr;
    QRadioButton* OpcaoNumero = nullptr;
    QLineEdit* DataIni = nullptr;
    QLineEdit* DataFim = nullptr;
    QLineEdit* NIni = nullptr;
    QLineEdit* nFim = nullptr;
    QProgressBar* Progresso = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;
    // "Configurações"
    QLineEdit* NomeArq = nullptr;
    QPushButton* Caminho = nullptr;
    QComboBox* tipoTrib = nullptr;
    QLabel* RotuloAdesao = nullptr;
    QLineEdit* data_adesao_simples = nullptr;
    TPropertiesStore* PS_NFP = nullptr;

    enum Pagina { PaginaGerar, PaginaConfiguracoes };

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void MontaPaginaGerar();
    void MontaPaginaConfiguracoes();
    void OpcoesClick();
    void tipoTribChange();
    void Restaura();
    void Guarda() const;
    void Gera();

    tulvar::db::Connection& c_;
    TAmbienteGerarNFse a_;
    QString strCnpj_; // the company's, as the dialog was shown
    QLabel* RotuloDe = nullptr;
    QLabel* RotuloAte = nullptr;
    QLabel* RotuloNIni = nullptr;
    QLabel* RotuloNFim = nullptr;
};

// The dialog run modally over `editor` for the note `numero`.
void AbreGerarNFse(tulvar::db::Connection& c, TAmbienteGerarNFse a, QWidget* editor, qint64 numero);
