package com.tarvelo.pellastra;

/** The activity's native callbacks: how the host answers the library. */
public class pellastra {
    public native void doneAppName(String name);
    public native void doneAppVersion(String version);
    public native void doneGooPlayNation(String nation);
    public native void doneCountryCode(int code);
    public native void doneLangageCode(int index);
    public native void doneGooPlaySavedgameLoad(String record);
    public native void doneGooPlayMessage(byte[] message);
    public native void doneInappList(String prices);
    public native void doneGooPlayGameStart(String matchText, int mapNumber);
}
