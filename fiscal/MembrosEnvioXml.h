#pragma once

// The four windows that zip the period's fiscal XML files and mail them to the accountant (NF-e,
// SAT CF-e, NFC-e, CT-e) differ only in data: this table holds what each shows, selects, checks
// and writes, so that one window and one collection serve them all.

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

enum class TTipoEnvioXml { NFe, SAT, NFCe, CTe };

// The status choice, in its order: "Transmitidas", "Canceladas", "Todas".
enum class TStatusEnvioXml { Transmitidas = 0, Canceladas = 1, Todas = 2 };

struct TColunaEnvioXml {
    const char* titulo;
    const char* campo;
};

struct TMembroEnvioXml {
    TTipoEnvioXml tipo;
    const char* objeto;    // the window's component name
    const char* titulo;    // the window's caption
    const char* cabecalho; // the heading over the window, or empty
    const char* grupoPeriodo;
    const char* grupoStatus;
    const char* tituloLista;
    const char* botao; // the main button's caption
    QList<TColunaEnvioXml> colunas;
    const char* tabela;
    const char* condicoes[3];        // by status choice, after the period condition
    const char* condicoesLancado[3]; // the SAT list reloaded after a change of customer; else empty
    const char* colunaCliente;
    const char* ordem;
    const char* tipoArquivo; // "Nfe", "SAT", "NFCe", "CTe" in the archive's name
    const char*
        parametroPasta;     // the settings column of the root folder; empty: "CTe" in the program's folder
    const char* avisoPasta; // the warning of a root folder that does not exist; empty: not checked
    const char* avisoListaVazia;
    bool listaVaziaContinua; // the empty list only warns (NF-e)
    const char* erroCompactar;
    bool composicaoSoPeloAssunto; // the compose window follows only `email_permitealterar_assunto`
    bool avisaFalhaEnvio;         // "Ocorreu Algum Problema Durante o Envio dos E-mails!"
    bool teclas;                  // Esc closes and Enter moves on
    bool filtraLoja;              // the selected store, while the main window shows its selector
};

const TMembroEnvioXml& MembroEnvioXml(TTipoEnvioXml tipo);

// 1 to 30 November 2018 gives "01112018ate_30112018".
QString TextoPeriodoXml(const QDate& de, const QDate& ate);
// "ArquivosSAT_De_01112018ate_30112018.zip".
QString NomeArquivoZipXml(const TMembroEnvioXml& m, const QString& periodo);

// What the list selects.
struct TFiltroEnvioXml {
    QDate de, ate;
    TStatusEnvioXml status = TStatusEnvioXml::Transmitidas;
    qint64 cliente = 0;      // 0: every customer
    bool porLancado = false; // the SAT's variant after a change of customer
    int loja = 0;            // 0: every store
};
// The list's statement and its parameters. The rows carry the shown columns and the document's key.
QString SqlListaEnvioXml(const TMembroEnvioXml& m, const TFiltroEnvioXml& f);
tulvar::db::Params ParametrosListaEnvioXml(const TMembroEnvioXml& m, const TFiltroEnvioXml& f);
tulvar::db::Result ListaEnvioXml(tulvar::db::Connection& c, const TMembroEnvioXml& m,
                                 const TFiltroEnvioXml& f);
