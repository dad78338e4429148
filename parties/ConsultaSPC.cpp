/*
 * Keeps one opener for the whole program, handed out by reference so that an assignment through it
 * reaches every later caller.
 */
#include "parties/ConsultaSPC.h"

AbridorConsultaSPC& AbreConsultaSPC() {
    static AbridorConsultaSPC abridor;
    return abridor;
}
